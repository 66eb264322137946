#pragma once
// The main window: the background picture, the menu that opens a category in
// the player, the background dialog and the help, and the start and shutdown
// sequences.

#include <QMainWindow>

class QAction;
class QLabel;
class QMovie;

namespace kelvora {

// Opens a window maximised, also where no window manager maximises it.
void ShowMaximized(QWidget* window);

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QLabel* Image2;  // the background, stretched over the client area
    QAction* N12;    // 经典儿歌
    QAction* N2;     // 童声民歌
    QAction* N3;     // 快乐童年
    QAction* N30;    // 童谣朗读
    QAction* N4;     // 英文儿歌
    QAction* N27;    // 背景设置
    QAction* N14;    // 帮助
    QAction* N31;    // 在线升级
    QAction* N1;     // 退出

    void FormShow();
    void FormClose();
    void N1Click();
    void OpenCategory(int index);  // the five category items
    void N27Click();
    void N14Click();
    void N31Click();

    // Loads a JPEG, BMP or GIF file into the background; AppError naming the
    // file when it cannot be decoded, and the picture on screen stays.
    void Image2LoadFromFile(const QString& path);
    // How many times the shutdown sequence ran (once per exit).
    int shutdownCount() const { return shutdownCount_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QMovie* movie_ = nullptr;
    bool shown_ = false;
    int shutdownCount_ = 0;
};

}  // namespace kelvora
