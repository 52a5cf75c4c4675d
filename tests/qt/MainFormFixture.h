// A shown main window over a settings file of its own, for the tests that
// drive the window.
#pragma once

#include "QtTestSupport.h"
#include "bc/BcIniFile.h"
#include "qt/ui/MainForm.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TMainFormFixture : public ::testing::Test {
protected:
    explicit TMainFormFixture(QPoint place = {100, 100}) : FPlace(place) {}

    void SetUp() override
    {
        EnsureApplication();
        FForm = std::make_unique<TMainForm>(FSettings);
        ShowAt(*FForm, FPlace.x(), FPlace.y());
    }

    QTemporaryDir FFolder;
    TMemIniFile FSettings{QDir(FFolder.path()).filePath("settings.ini").toStdString()};
    std::unique_ptr<TMainForm> FForm;

private:
    QPoint FPlace;
};
