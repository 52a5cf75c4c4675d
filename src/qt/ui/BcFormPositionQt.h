// Keeps a Qt top-level widget's placement with TBcFormPosition: an event
// filter passes the widget's moves on, and the widget's end (the end of this
// object, which the form owns) saves.
#pragma once

#include "bc/BcFormPosition.h"

#include <QObject>

class QWidget;

class TBcFormPositionQt : public QObject, public IBcPositionedForm {
    Q_OBJECT

public:
    // Owned by the form and destroyed with it; applicationHasMainForm is
    // false for the program's first window, which Loaded restores at once.
    explicit TBcFormPositionQt(QWidget& form, bool applicationHasMainForm = false);
    // The form is going: saves its placement.
    ~TBcFormPositionQt() override;

    TBcFormPosition& Position() { return FPosition; }

    bool Visible() const override;
    void SetWindowState(TBcWindowState state) override;
    TBcPlacement GetPlacement() override;
    void SetPlacement(const TBcPlacement& placement) override;
    bool Destroying() const override { return FDestroying; }
    bool ApplicationMinimized() const override;
    bool ApplicationHasMainForm() const override { return FApplicationHasMainForm; }
    void Hook(TBcFormPosition& component) override;
    void Unhook() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& FForm;
    bool FApplicationHasMainForm;
    bool FDestroying = false;
    TBcFormPosition* FHooked = nullptr;
    // Last, so it unhooks while the rest still stands.
    TBcFormPosition FPosition{this};
};
