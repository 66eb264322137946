#include "app_fixture.h"
#include "uniterge.h"
#include "unitsezhi.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

using namespace kelvora;

namespace {

using MainWindowTest = AppTest;

TEST_F(MainWindowTest, WindowAndMenuAsDesigned) {
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Kelvora V6.0"));
    EXPECT_TRUE(Form1->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Form1->palette().color(QPalette::Window), QColor(0, 0x80, 0x80));
    QStringList captions;
    for (QAction* a : Form1->menuBar()->actions()) {
        captions << a->text();
        EXPECT_EQ(a->menu(), nullptr);
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("经典儿歌"), QStringLiteral("童声民歌"),
                                      QStringLiteral("快乐童年"), QStringLiteral("童谣朗读"),
                                      QStringLiteral("英文儿歌"), QStringLiteral("背景设置"),
                                      QStringLiteral("帮助"), QStringLiteral("在线升级"),
                                      QStringLiteral("退出")}));
}

// Each category item opens a fresh player, modally, on its category index
// (童谣朗读 is 1 although it is the fourth item).
TEST_F(MainWindowTest, CategoryItemsOpenThePlayerOnTheirIndex) {
    const struct {
        QAction* TForm1::*item;
        int category;
    } cases[] = {{&TForm1::N12, 0}, {&TForm1::N30, 1}, {&TForm1::N2, 2},
                 {&TForm1::N3, 3},  {&TForm1::N4, 4}};
    for (const auto& c : cases) {
        int seenCategory = -1;
        bool modal = false;
        QPointer<TFormerge> seen;
        QTimer::singleShot(0, [&] {
            seen = Formerge;
            seenCategory = CurrentCategory;
            modal = QApplication::activeModalWidget() == Formerge;
            Formerge->BitBtn7Click();  // 退出窗口
        });
        (Form1->*c.item)->trigger();
        EXPECT_EQ(seenCategory, c.category);
        EXPECT_TRUE(modal);
        EXPECT_TRUE(seen.isNull());  // destroyed when its modal loop returned
        EXPECT_EQ(Formerge, nullptr);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowTest, ShutdownRunsOncePerExitByEitherPath) {
    Form1->show();
    Form1->N1->trigger();
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_EQ(Form1->shutdownCount(), 1);
    Form1->close();
    EXPECT_EQ(Form1->shutdownCount(), 1);

    restart();
    Form1->show();
    QCloseEvent closeBox;
    QApplication::sendEvent(Form1, &closeBox);
    EXPECT_TRUE(closeBox.isAccepted());
    EXPECT_EQ(Form1->shutdownCount(), 1);
}

TEST_F(MainWindowTest, OnlineUpgradeOnlyInforms) {
    bool informed = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        informed = box && box->windowTitle() == QStringLiteral("在线升级");
        if (box) box->close();
    });
    Form1->N31->trigger();
    EXPECT_TRUE(informed);
}

// An error in a handler is shown and the program goes on.
TEST_F(MainWindowTest, HandlerErrorReachesTheErrorBoxAndTheLoopGoesOn) {
    QFile::remove(folder->file(QStringLiteral("data0")));
    QTimer::singleShot(0, [&] {
        if (Formerge) Formerge->close();
    });
    Form1->N12->trigger();  // the player cannot open the catalogue
    QApplication::processEvents();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("找不到数据库文件"))) << errors[0].toStdString();
    EXPECT_EQ(Formerge, nullptr);
}

}  // namespace
