#include "builtins.h"

namespace swf::avm1::builtins {
void installDate(Vm&) {}
void installSystem(Vm&) {}
void installMovieClip(Vm&) {}
void installButton(Vm&) {}
void installTextField(Vm&) {}
void installTextFormat(Vm&) {}
void installKey(Vm&) {}
void installMouse(Vm&) {}
void installStage(Vm&) {}
void installSound(Vm&) {}
void installColor(Vm&) {}
void installGeom(Vm&) {}
void installMisc(Vm&) {}
}  // namespace swf::avm1::builtins
