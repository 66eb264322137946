#pragma once
// The standard error box: an error that escapes an event handler ends that
// handler, its message is shown, and the event loop goes on.

#include <QApplication>
#include <QString>

#include <functional>

namespace kelvora {

// Shows the message in a modal box. Tests replace the presenter.
void ShowErrorBox(const QString& message);
void SetErrorBoxPresenterForTesting(std::function<void(const QString&)> presenter);

// The message an escaped exception carries; anything that is not an error
// object becomes an empty message.
QString MessageOf(std::exception_ptr error);

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kelvora
