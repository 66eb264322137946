#include "unit1.h"

#include "app_error.h"
#include "display_mode.h"
#include "error_box.h"
#include "globals.h"
#include "program_folder.h"
#include "unit6.h"
#include "uniterge.h"
#include "unitsezhi.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMovie>
#include <QScreen>
#include <QUrl>

namespace kelvora {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Kelvora V6.0"));
    setWindowIcon(QIcon(QStringLiteral(":/kelvora/kelvora.png")));
    resize(798, 568);
    QPalette teal = palette();
    teal.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
    setPalette(teal);
    setAutoFillBackground(true);

    Image2 = new QLabel(this);
    Image2->setScaledContents(true);
    Image2->setPixmap(QPixmap(QStringLiteral(":/kelvora/design_background.jpg")));
    Image2->setMinimumSize(1, 1);
    setCentralWidget(Image2);

    QMenuBar* MainMenu1 = menuBar();
    auto item = [&](const QString& caption) { return MainMenu1->addAction(caption); };
    N12 = item(QStringLiteral("经典儿歌"));
    N2 = item(QStringLiteral("童声民歌"));
    N3 = item(QStringLiteral("快乐童年"));
    N30 = item(QStringLiteral("童谣朗读"));
    N4 = item(QStringLiteral("英文儿歌"));
    N27 = item(QStringLiteral("背景设置"));
    N14 = item(QStringLiteral("帮助"));
    N31 = item(QStringLiteral("在线升级"));
    N1 = item(QStringLiteral("退出"));

    // The index is the category's place in the category table, not in the menu.
    connect(N12, &QAction::triggered, this, [this] { OpenCategory(0); });
    connect(N2, &QAction::triggered, this, [this] { OpenCategory(2); });
    connect(N3, &QAction::triggered, this, [this] { OpenCategory(3); });
    connect(N30, &QAction::triggered, this, [this] { OpenCategory(1); });
    connect(N4, &QAction::triggered, this, [this] { OpenCategory(4); });
    connect(N27, &QAction::triggered, this, [this] { N27Click(); });
    connect(N14, &QAction::triggered, this, [this] { N14Click(); });
    connect(N31, &QAction::triggered, this, [this] { N31Click(); });
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });

    ShowMaximized(this);
}

void ShowMaximized(QWidget* window) {
    // Without a window manager the maximised state has no effect; the size of
    // the screen's work area then stands in for it.
    if (QScreen* screen = window->screen()) window->setGeometry(screen->availableGeometry());
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::Image2LoadFromFile(const QString& path) {
    // Decoded by the file's extension, whatever its case; the picture on screen
    // stays when the file cannot be read.
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    QImageReader reader(path, format == "jpeg" ? QByteArray("jpg") : format);
    reader.setAutoTransform(true);
    if (!QFileInfo::exists(path))
        throw AppError(QStringLiteral("找不到图片文件“%1”。").arg(path));
    if (format != "jpg" && format != "jpeg" && format != "bmp" && format != "gif")
        throw AppError(QStringLiteral("不支持图片文件“%1”的格式。").arg(path));
    const int frames = format == "gif" ? reader.imageCount() : 1;
    const QImage image = reader.read();
    if (image.isNull())
        throw AppError(QStringLiteral("无法载入图片文件“%1”：%2").arg(path, reader.errorString()));
    if (movie_) {
        Image2->setMovie(nullptr);
        delete movie_;
        movie_ = nullptr;
    }
    if (frames > 1) {
        movie_ = new QMovie(path, "gif", this);
        Image2->setMovie(movie_);
        movie_->start();
    } else {
        Image2->setPixmap(QPixmap::fromImage(image));
    }
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_ || event->spontaneous()) return;
    shown_ = true;
    FormShow();
}

void TForm1::FormShow() {
    // Each step runs only when the one before it finished without an error; an
    // error reaches the standard error box.
    ApplyStartupBackground();
    DisplayModeGuard::RecordAndSwitch(DataModule6->ADOQuery2);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The program ends even when the settings row cannot be reached at exit;
    // the error is shown first.
    try {
        FormClose();
    } catch (...) {
        ShowErrorBox(MessageOf(std::current_exception()));
    }
    event->accept();
    QMainWindow::closeEvent(event);
}

void TForm1::FormClose() {
    if (shutdownCount_ > 0) return;
    ++shutdownCount_;
    DisplayModeGuard::RestoreDisplay(DataModule6->ADOQuery2);
}

void TForm1::N1Click() { close(); }

void TForm1::OpenCategory(int index) {
    CurrentCategory = index;
    auto* player = new TFormerge(this);
    Formerge = player;
    ShowMaximized(player);
    player->exec();
    delete player;
}

void TForm1::N27Click() {
    auto* dialog = new TForm8(this);
    Form8 = dialog;
    dialog->exec();
    delete dialog;
}

void TForm1::N14Click() {
    // Opened with the desktop's handler for compiled help files; a missing file
    // or viewer gives no message.
    QDesktopServices::openUrl(QUrl::fromLocalFile(ProgramFile(QStringLiteral("help.chm"))));
}

void TForm1::N31Click() {
    QMessageBox::information(this, QStringLiteral("在线升级"),
                             QStringLiteral("本程序不提供在线升级，也不会下载任何内容。\n"
                                            "请通过系统的软件包管理器更新本程序。"));
}

}  // namespace kelvora
