#pragma once
// The program's shared state: the current category, the repeat flag, and the
// references through which the windows reach each other.

namespace kelvora {

class TForm1;
class TFormerge;
class TForm8;
class TDataModule6;

// Index into CategoryTable(); set by the main menu before a player is created.
extern int CurrentCategory;
// 1 while the current song repeats; carries over from one player to the next.
extern int RepeatMode;

extern TForm1* Form1;
extern TFormerge* Formerge;
extern TForm8* Form8;
extern TDataModule6* DataModule6;

}  // namespace kelvora
