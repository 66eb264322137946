#include "unitsezhi.h"

#include "globals.h"
#include "program_folder.h"
#include "unit1.h"
#include "unit6.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFileDialog>
#include <QGroupBox>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kelvora {

namespace {
const QString kPath = QStringLiteral("文件地址");
const QString kRuns = QStringLiteral("使用次数");
const QString kCode = QStringLiteral("背景代号");
}  // namespace

const std::array<BuiltInBackground, 7>& BuiltInBackgrounds() {
    static const std::array<BuiltInBackground, 7> table{{
        {QStringLiteral("背景一"), 1, QStringLiteral("data1/netme/other/beijing1.jpg")},
        {QStringLiteral("背景二"), 2, QStringLiteral("data1/netme/other/beijing2.jpg")},
        {QStringLiteral("背景三"), 3, QStringLiteral("data1/netme/other/beijing3.jpg")},
        {QStringLiteral("背景四"), 4, QStringLiteral("data1/netme/other/beijing4.jpg")},
        {QStringLiteral("背景五"), 5, QStringLiteral("data1/netme/other/beijing5.jpg")},
        {QStringLiteral("背景六"), 6, QStringLiteral("data1/netme/other/beijing6.gif")},
        {QStringLiteral("自定义背景"), 0, QString()},
    }};
    return table;
}

void ApplyStartupBackground() {
    SettingsRow& settings = DataModule6->ADOQuery2;
    DataModule6->OpenSettings();
    const QString stored = settings.ReadText(kPath);
    // The run is counted before any picture is loaded, so a start whose
    // picture fails still counts.
    const int runCount = settings.ReadInt(kRuns) + 1;
    settings.WriteSettings({{kRuns, runCount}});
    if (runCount == 1) {
        const QString first = ProgramFile(BuiltInBackgrounds()[0].path);
        Form1->Image2LoadFromFile(first);
        settings.WriteSettings({{kPath, first}});
    } else {
        Form1->Image2LoadFromFile(stored);
    }
}

const QString& TForm8::OpenDialog1Filter() {
    // Linux file names are case-sensitive: each entry also takes upper case.
    static const QString filter = QStringLiteral(
        "jpg (*.jpg *.JPG *.jpeg *.JPEG);;bmp (*.bmp *.BMP);;gif (*.gif *.GIF)");
    return filter;
}

TForm8::TForm8(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("高级设置"));
    resize(268, 253);
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    dialogFont.setPixelSize(11);
    setFont(dialogFont);

    PageControl1 = new QTabWidget(this);
    QFont pageFont(QStringLiteral("宋体"));
    pageFont.setPixelSize(13);
    PageControl1->setFont(pageFont);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    TabSheet1 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("背景设置"));

    RadioGroup1 = new QGroupBox(QStringLiteral("请选择其中的一个背景"), TabSheet1);
    RadioGroup1->setGeometry(8, 16, 185, 177);
    auto* column = new QVBoxLayout(RadioGroup1);
    RadioItems = new QButtonGroup(this);
    int id = 0;
    for (const BuiltInBackground& b : BuiltInBackgrounds()) {
        auto* radio = new QRadioButton(b.caption, RadioGroup1);
        column->addWidget(radio);
        RadioItems->addButton(radio, id++);
    }
    connect(RadioItems, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });

    OpenDialog1 = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), OpenDialog1Filter());
    };

    if (QScreen* screen = owner ? owner->screen() : nullptr)
        move(screen->geometry().center() - rect().center());
}

TForm8::~TForm8() {
    if (Form8 == this) Form8 = nullptr;
}

int TForm8::ItemIndex() const { return RadioItems->checkedId(); }

void TForm8::SetItemIndex(int index) {
    if (index < 0 || index >= static_cast<int>(BuiltInBackgrounds().size())) {
        RadioItems->setExclusive(false);
        if (QAbstractButton* checked = RadioItems->checkedButton()) checked->setChecked(false);
        RadioItems->setExclusive(true);
        return;
    }
    RadioItems->button(index)->setChecked(true);
    RadioGroup1Click();
}

void TForm8::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_ || event->spontaneous()) return;
    shown_ = true;
    FormShow();
}

void TForm8::FormShow() {
    DataModule6->OpenSettings();
    const int code = DataModule6->ADOQuery2.ReadInt(kCode);
    SetItemIndex(code - 1);
}

void TForm8::RadioGroup1Click() {
    QAbstractButton* selected = RadioItems->checkedButton();
    if (!selected) return;
    const QString caption = selected->text();
    SettingsRow& settings = DataModule6->ADOQuery2;
    for (const BuiltInBackground& b : BuiltInBackgrounds()) {
        if (b.caption != caption) continue;
        if (b.code != 0) {
            // A built-in choice is stored first and loaded second.
            const QString path = ProgramFile(b.path);
            settings.WriteSettings({{kPath, path}, {kCode, b.code}});
            Form1->Image2LoadFromFile(path);
        } else {
            // An own picture is loaded first and stored only when it loaded.
            const QString chosen = OpenDialog1(this);
            if (chosen.isEmpty()) return;
            Form1->Image2LoadFromFile(chosen);
            settings.WriteSettings({{kPath, chosen}, {kCode, 0}});
        }
        return;
    }
}

}  // namespace kelvora
