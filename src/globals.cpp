#include "globals.h"

namespace kelvora {

int CurrentCategory = 0;
int RepeatMode = 0;
TForm1* Form1 = nullptr;
TFormerge* Formerge = nullptr;
TForm8* Form8 = nullptr;
TDataModule6* DataModule6 = nullptr;

}  // namespace kelvora
