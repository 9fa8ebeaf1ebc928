/*`includes``*/
#include "iddpage.h"
#include "textbox.h"
#include "editbox.h"
/*`*/
IddPage::IddPage() : Dialog(/*`args``*/"IDD_PAGE"/*`*/) {
/*`source``*/
	pIdcNote = new TextBox((unsigned)IDC_NOTE,this);
	pIdcPath = new TextBox((unsigned)IDC_PATH,this);
	pIdcMode = new EditBox((unsigned)IDC_MODE,this);
/*`*/
}
