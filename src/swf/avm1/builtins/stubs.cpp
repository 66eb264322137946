#include "builtins.h"

namespace swf::avm1::builtins {
void installDate(Vm&) {}
void installGeom(Vm&) {}
void installMisc(Vm&) {}
}  // namespace swf::avm1::builtins
