// 
#include "Config.h"
#include "CXMLReader.h"
#include "detail/Helper.h"
#ifdef _WITH_XML
#endif
class Mixer : Base, public ns, T, Other {
public:
  int n; // costs $5
};
