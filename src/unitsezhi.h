#pragma once
// The background: the picture shown at start (counting the run on the way) and
// the dialog in which the user picks another one.

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QTabWidget;

namespace kelvora {

struct BuiltInBackground {
    QString caption;
    int code;      // 背景代号
    QString path;  // relative to the program folder; empty for an own picture
};

// The dialog's choices, in list order.
const std::array<BuiltInBackground, 7>& BuiltInBackgrounds();

// Counts this start in 使用次数 and puts the stored background on screen:
// built-in picture 1 on the first run, the stored path otherwise.
void ApplyStartupBackground();

class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(QWidget* owner = nullptr);
    ~TForm8() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioItems;

    // The file-open dialog; returns the chosen full path, or an empty string
    // when the user cancels. Tests replace it.
    std::function<QString(QWidget*)> OpenDialog1;
    static const QString& OpenDialog1Filter();

    // The selected item, -1 for none. Setting it selects the item and, like a
    // click, applies it.
    int ItemIndex() const;
    void SetItemIndex(int index);

    void FormShow();
    void RadioGroup1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
};

}  // namespace kelvora
