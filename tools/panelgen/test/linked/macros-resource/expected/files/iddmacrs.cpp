/*`includes``*/
#include "iddmacrs.h"
#include "textbox.h"
#include "combobox.h"
#include "checkbox.h"
#include "prgrssbr.h"
#include "link.h"
#include "pushbttn.h"
/*`*/
IddMacros::IddMacros() : Dialog(/*`args``*/"IDD_MACROS"/*`*/) {
/*`source``*/
	pIdcStatic = new TextBox((unsigned)IDC_STATIC,this);
	pIdcLine = new TextBox((unsigned)IDC_LINE,this);
	pIdcLine1 = new TextBox((unsigned)(IDC_LINE + 1),this);
	pIdcKind = new ComboBox((unsigned)IDC_KIND,this);
	pIdcKeep = new CheckBox((unsigned)IDC_KEEP,this);
	pIdcWide = new ProgressBar((unsigned)IDC_WIDE,this);
	pIdcLink = new Link((unsigned)IDC_LINK,this);
	pIdok = new PushButton((unsigned)IDOK,this);
	pIdcancel = new PushButton((unsigned)IDCANCEL,this);
/*`*/
}
