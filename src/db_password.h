#pragma once
#include <QByteArray>

namespace kelvora {

// The catalogue database's password. It is a setting: the environment variable
// KELVORA_DB_PASSWORD overrides the shipped default. The value is handed only to
// the database engine; it is never logged, shown or written anywhere.
QByteArray databasePassword();

}  // namespace kelvora
