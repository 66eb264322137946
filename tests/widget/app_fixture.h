#pragma once
// The program's long-lived objects over a temporary program folder, created
// in the entry point's order, with the error box recorded instead of shown.

#include "error_box.h"
#include "globals.h"
#include "program_fixture.h"
#include "unit1.h"
#include "unit6.h"

#include <QApplication>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>

class AppTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override {
        stop();
        kelvora::SetErrorBoxPresenterForTesting({});
    }
    virtual std::unique_ptr<testdb::ProgramFolder> makeFolder() {
        return std::make_unique<testdb::ProgramFolder>();
    }
    void start() {
        errors.clear();
        kelvora::SetErrorBoxPresenterForTesting([this](const QString& m) { errors << m; });
        if (!folder) folder = makeFolder();
        kelvora::Form1 = new kelvora::TForm1;
        kelvora::DataModule6 = new kelvora::TDataModule6;
    }
    void stop() {
        delete kelvora::Form1;
        delete kelvora::DataModule6;
        kelvora::Form1 = nullptr;
        kelvora::DataModule6 = nullptr;
    }
    // A fresh start of the program on the same folder.
    void restart() {
        stop();
        start();
    }
    // Runs a handler the way the event loop does: an escaped error goes to the
    // error box.
    template <typename F>
    void handler(F&& f) {
        try {
            f();
        } catch (...) {
            kelvora::ShowErrorBox(kelvora::MessageOf(std::current_exception()));
        }
    }

    std::unique_ptr<testdb::ProgramFolder> folder;
    QStringList errors;
};
