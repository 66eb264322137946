#pragma once
// The one error type that the program's handlers throw. Its message is the text
// the standard error box shows, in the user's language.

#include <QString>
#include <stdexcept>

namespace kelvora {

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The database refused an open, a read or a write.
class DbError : public AppError {
public:
    using AppError::AppError;
};

}  // namespace kelvora
