// The entry point: creates the long-lived windows and the data module, then
// runs the event loop.

#include "error_box.h"
#include "globals.h"
#include "lost_display_exit.h"
#include "quit_on_signals.h"
#include "unit1.h"
#include "unit6.h"
#include "uniterge.h"
#include "unitsezhi.h"

int main(int argc, char** argv) {
    kelvora::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvora"));
    // Docks and the Wayland compositor find the menu entry and its icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(KELVORA_APP_ID));
    // A lost X server ends the process at once, not through exit handlers
    // that tear the sound engine down under its own threads.
    kelvora::platform::installLostDisplayExit();
    try {
        using namespace kelvora;
        // The same order as ever: main window, player, data module, dialog.
        // The player and the dialog made here are never shown; the menu makes
        // fresh ones.
        Form1 = new TForm1;
        DataModule6 = new TDataModule6(&app);
        Formerge = new TFormerge(Form1);
        Form8 = new TForm8(Form1);
        // SIGINT, SIGTERM and SIGHUP end the program the orderly way, through
        // the main window's shutdown sequence.
        platform::installQuitOnSignals([] {
            if (Form1) Form1->close();
        });
        Form1->show();
        QApplication::exec();
        delete Form1;
    } catch (...) {
        kelvora::ShowErrorBox(kelvora::MessageOf(std::current_exception()));
    }
    return 0;
}
