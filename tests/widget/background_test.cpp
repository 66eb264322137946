#include "app_error.h"
#include "app_fixture.h"
#include "unitsezhi.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

using namespace kelvora;

namespace {

class BackgroundTest : public AppTest {
protected:
    QColor shownColor() const {
        const QPixmap p = Form1->Image2->pixmap();
        return p.isNull() ? QColor() : p.toImage().pixelColor(p.width() / 2, p.height() / 2);
    }
    SettingsRow& settings() {
        DataModule6->OpenSettings();
        return DataModule6->ADOQuery2;
    }
    int runs() { return settings().ReadInt(QStringLiteral("使用次数")); }
    QString storedPath() { return settings().ReadText(QStringLiteral("文件地址")); }
    int storedCode() { return settings().ReadInt(QStringLiteral("背景代号")); }
    static bool near(const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    }
    QString builtIn(int n) const {
        return folder->file(QStringLiteral("data1/netme/other/beijing%1.%2")
                                .arg(n)
                                .arg(n == 6 ? QStringLiteral("gif") : QStringLiteral("jpg")));
    }
};

TEST_F(BackgroundTest, FirstRunShowsPictureOneAndLaterRunsTheStoredPath) {
    handler([] { ApplyStartupBackground(); });
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(storedPath(), builtIn(1));
    EXPECT_TRUE(near(shownColor(), Qt::red));

    // The second start loads whatever the row names.
    settings().WriteSettings({{QStringLiteral("文件地址"), builtIn(3)}});
    restart();
    handler([] { ApplyStartupBackground(); });
    EXPECT_EQ(runs(), 2);
    EXPECT_TRUE(near(shownColor(), Qt::blue));
    EXPECT_EQ(storedCode(), 1);  // not read or written at start
}

TEST_F(BackgroundTest, StoredPathThatNoLongerExistsKeepsTheDesignPictureAndStillCounts) {
    handler([] { ApplyStartupBackground(); });
    const QString missing = folder->file(QStringLiteral("gone.jpg"));
    settings().WriteSettings({{QStringLiteral("文件地址"), missing}});
    restart();
    const qint64 designKey = Form1->Image2->pixmap().cacheKey();
    handler([] { ApplyStartupBackground(); });
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(missing)) << errors[0].toStdString();
    EXPECT_EQ(Form1->Image2->pixmap().cacheKey(), designKey);
    EXPECT_EQ(runs(), 2);
    EXPECT_EQ(storedPath(), missing);
}

TEST_F(BackgroundTest, FirstRunWithMissingPictureLeavesThePathUnwritten) {
    QFile::remove(builtIn(1));
    handler([] { ApplyStartupBackground(); });
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(storedPath(), QString());
}

TEST_F(BackgroundTest, UndecodablePictureIsAClearErrorNamingTheFile) {
    const QString broken = folder->file(QStringLiteral("broken.jpg"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    EXPECT_THROW(
        {
            try {
                Form1->Image2LoadFromFile(broken);
            } catch (const AppError& e) {
                EXPECT_TRUE(e.message().contains(broken));
                throw;
            }
        },
        AppError);
}

TEST_F(BackgroundTest, DialogSelectsTheStoredBuiltInAndReappliesIt) {
    handler([] { ApplyStartupBackground(); });
    settings().WriteSettings({{QStringLiteral("文件地址"), builtIn(3)}, {QStringLiteral("背景代号"), 3}});
    TForm8 dialog(Form1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("高级设置"));
    EXPECT_EQ(dialog.RadioGroup1->title(), QStringLiteral("请选择其中的一个背景"));
    EXPECT_EQ(dialog.RadioItems->buttons().size(), 7);
    dialog.FormShow();
    EXPECT_EQ(dialog.ItemIndex(), 2);
    EXPECT_EQ(dialog.RadioItems->checkedButton()->text(), QStringLiteral("背景三"));
    EXPECT_TRUE(near(shownColor(), Qt::blue));
    EXPECT_EQ(storedCode(), 3);
    EXPECT_EQ(storedPath(), builtIn(3));
}

TEST_F(BackgroundTest, OwnPictureInUseSelectsNothingAndPickingItAgainAsksForAFile) {
    handler([] { ApplyStartupBackground(); });
    const QString own = folder->file(QStringLiteral("mine.BMP"));
    folder->writePicture(QStringLiteral("mine.BMP"), Qt::darkGreen);
    settings().WriteSettings({{QStringLiteral("文件地址"), own}, {QStringLiteral("背景代号"), 0}});
    TForm8 dialog(Form1);
    int asked = 0;
    dialog.OpenDialog1 = [&](QWidget*) {
        ++asked;
        return own;
    };
    dialog.FormShow();
    EXPECT_EQ(dialog.ItemIndex(), -1);
    EXPECT_EQ(asked, 0);
    dialog.RadioItems->button(6)->click();  // 自定义背景
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(near(shownColor(), Qt::darkGreen));
    EXPECT_EQ(storedPath(), own);
    EXPECT_EQ(storedCode(), 0);
}

TEST_F(BackgroundTest, PickingBuiltInSixStoresCodeSixAndItsPath) {
    handler([] { ApplyStartupBackground(); });
    {
        TForm8 dialog(Form1);
        dialog.FormShow();
        dialog.RadioItems->button(5)->click();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedCode(), 6);
    EXPECT_TRUE(storedPath().endsWith(QStringLiteral("beijing6.gif")));
    EXPECT_TRUE(near(shownColor(), Qt::magenta));
    // ...and the next start shows it.
    restart();
    handler([] { ApplyStartupBackground(); });
    EXPECT_TRUE(near(shownColor(), Qt::magenta));
}

TEST_F(BackgroundTest, CancelAndBrokenOwnPictureChangeNothing) {
    handler([] { ApplyStartupBackground(); });
    const QColor before = shownColor();
    TForm8 dialog(Form1);
    dialog.FormShow();
    const QString broken = folder->file(QStringLiteral("broken.gif"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("GIF89a garbage");
    f.close();
    for (const QString& pick : {QString(), broken}) {
        dialog.OpenDialog1 = [&](QWidget*) { return pick; };
        handler([&] { dialog.RadioItems->button(6)->click(); });
        EXPECT_TRUE(near(shownColor(), before));
        EXPECT_EQ(storedCode(), 1);
        EXPECT_EQ(storedPath(), builtIn(1));
    }
    EXPECT_EQ(errors.size(), 1);  // only the broken picture is an error
}

TEST_F(BackgroundTest, FileFiltersOfferJpegFirstInEitherCase) {
    const QString filter = TForm8::OpenDialog1Filter();
    EXPECT_TRUE(filter.startsWith(QStringLiteral("jpg")));
    for (const char* pattern : {"*.jpg", "*.JPG", "*.bmp", "*.BMP", "*.gif", "*.GIF"})
        EXPECT_TRUE(filter.contains(QString::fromUtf8(pattern))) << pattern;
}

}  // namespace
