#include "db_password.h"

#include <cstdlib>

namespace kelvora {

namespace {
// The password the shipped data0 was encrypted with.
constexpr char kDefaultPassword[] = "mosaiclantr5186yelk";
}  // namespace

QByteArray databasePassword() {
    if (const char* env = std::getenv("KELVORA_DB_PASSWORD"); env && *env)
        return QByteArray(env);
    return QByteArray(kDefaultPassword);
}

}  // namespace kelvora
