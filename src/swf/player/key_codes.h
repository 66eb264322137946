#pragma once
// Qt keys to the key codes Flash scripts see (Key.getCode(): Windows virtual keys).

namespace swf {

int flashKeyCode(int qtKey);

}  // namespace swf
