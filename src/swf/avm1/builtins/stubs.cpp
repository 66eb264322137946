#include "builtins.h"

namespace swf::avm1::builtins {
void installGeom(Vm&) {}
void installMisc(Vm&) {}
}  // namespace swf::avm1::builtins
