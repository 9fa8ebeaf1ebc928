#include "Mixer.h"
defineSubSubClass(Mixer,Base,ns,T,Other)
defineSubSubClass(Mixer,Base,ns,T,Other)
int Mixer::count() { return n; }
