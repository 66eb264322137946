#include "error_box.h"

#include "app_error.h"

#include <QMessageBox>

namespace kelvora {

namespace {
std::function<void(const QString&)>& presenter() {
    static std::function<void(const QString&)> p;
    return p;
}
}  // namespace

void ShowErrorBox(const QString& message) {
    if (presenter()) {
        presenter()(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Kelvora"), message, QMessageBox::Ok);
    box.exec();
}

void SetErrorBoxPresenterForTesting(std::function<void(const QString&)> p) { presenter() = std::move(p); }

QString MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowErrorBox(MessageOf(std::current_exception()));
    }
    return false;
}

}  // namespace kelvora
