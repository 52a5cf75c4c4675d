// The form-position component against a recording form and a real INI store.
#include "BcIniTestFiles.h"

#include "bc/BcFormPosition.h"
#include "bc/BcIniFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Stands in for a window: it answers the component from plain fields that a test sets, and records
// what the component asks of it. Applied and State stay empty until their setters are called, so a
// test can tell an untouched form from one set to its defaults, and can reset them to catch a
// second restore.
class TFakeForm : public IBcPositionedForm {
public:
    bool FormVisible = false;
    bool FormDestroying = false;
    bool Minimized = false;
    bool HasMainForm = false;
    TBcPlacement Current{scShowNormal, {0, 0, 100, 100}};

    std::optional<TBcPlacement> Applied;
    std::optional<TBcWindowState> State;
    // Shows that a save was attempted even when nothing reached a store.
    int PlacementsRead = 0;
    TBcFormPosition* Hooked = nullptr;
    int Unhooks = 0;

    bool Visible() const override { return FormVisible; }
    void SetWindowState(TBcWindowState state) override { State = state; }
    TBcPlacement GetPlacement() override
    {
        ++PlacementsRead;
        return Current;
    }
    void SetPlacement(const TBcPlacement& placement) override { Applied = placement; }
    bool Destroying() const override { return FormDestroying; }
    bool ApplicationMinimized() const override { return Minimized; }
    bool ApplicationHasMainForm() const override { return HasMainForm; }
    void Hook(TBcFormPosition& component) override { Hooked = &component; }
    void Unhook() override
    {
        Hooked = nullptr;
        ++Unhooks;
    }
};

bool operator==(const TBcRect& a, const TBcRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// Joins a fake form, a real INI store in a temporary folder and the component under test. A test
// calls Settings first if the component is to find a store, then drives it with Loaded and
// HandleMessage.
class FormPosition : public testing::Test {
protected:
    // A component on FForm that takes its INI store from a file holding content.
    void Settings(const std::string& content)
    {
        // A second call replaces the store. The fixture keeps ownership and the handler lends out
        // only the raw pointer.
        FIni = std::make_unique<TMemIniFile>(FFolder.Write("settings.ini", content));
        FPosition.SetOnGetIniFile([this](TBcFormPosition& sender, TCustomIniFile*& ini) {
            EXPECT_EQ(&sender, &FPosition);
            // The component must offer an empty slot, so that a handler which leaves it alone can
            // be recognised.
            EXPECT_EQ(ini, nullptr);
            ini = FIni.get();
        });
    }
    std::string Written() const
    {
        // The store works in memory; without this flush the file would still hold the content
        // given to Settings. Needs an earlier call of Settings.
        FIni->UpdateFile();
        return ReadBytes(FIni->FileName());
    }
    void DestroyWithForm()
    {
        // The flag has to be set before the message: a Destroy message on its own does not count
        // as the form's end and saves nothing.
        FForm.FormDestroying = true;
        FPosition.HandleMessage(TBcFormMessage::Destroy);
    }

    // Members are destroyed in reverse order, so the component goes first, while the form it
    // unhooks from still exists.
    TTempFolder FFolder;
    TFakeForm FForm;
    std::unique_ptr<TMemIniFile> FIni;
    TBcFormPosition FPosition{&FForm};
};

// Section holds the lines below [MainWindow]. An empty Applied or State means that the matching
// setter must not have been called at all.
struct TRestoreCase {
    const char* Name;
    bool Visible;
    std::string Section;
    std::optional<TBcPlacement> Applied;
    std::optional<TBcWindowState> State;
};

class FormRestore : public FormPosition, public testing::WithParamInterface<TRestoreCase> {};

// A form already shown restores at its first move; one being built, at Loaded.
TEST_P(FormRestore, AppliesWhatIsStored)
{
    Settings("[MainWindow]\n" + GetParam().Section);
    FForm.FormVisible = GetParam().Visible;
    // A main form makes Loaded put the restore off to the first Move; without one, Loaded restores
    // at once. The visible cases take the first path and the others the second.
    FForm.HasMainForm = GetParam().Visible;
    FPosition.Loaded();
    if (GetParam().Visible)
        FPosition.HandleMessage(TBcFormMessage::Move);

    // Stops the test on a mismatch, so the expected placement read below is present whenever the
    // applied one is.
    ASSERT_EQ(FForm.Applied.has_value(), GetParam().Applied.has_value());
    if (FForm.Applied) {
        EXPECT_EQ(FForm.Applied->ShowCmd, GetParam().Applied->ShowCmd);
        EXPECT_TRUE(FForm.Applied->NormalRect == GetParam().Applied->NormalRect);
    }
    EXPECT_EQ(FForm.State, GetParam().State);
}

const std::string kRect = "Left=10\nTop=20\nWidth=300\nHeight=200\n";
// Edges derived from kRect: right is 10 + 300 = 310 and bottom is 20 + 200 = 220.
const TBcRect kApplied{10, 20, 310, 220};

// A rectangle is applied only when all four keys hold numbers and Left is not -1; Left=-1600 and
// Top=-5 are accepted. The state is judged apart from it, so SomeKeysOnly still maximizes. State
// counts by its low byte: 258 gives 2, maximized, while 256 gives 0, and 7 or -1 fall back to
// normal. A hidden form gets scHide plus a window state; a visible one gets the state through its
// show command, and SetWindowState is not called.
INSTANTIATE_TEST_SUITE_P(
    Table, FormRestore,
    testing::Values(
        TRestoreCase{"NothingStored", false, "", std::nullopt, wsNormal},
        TRestoreCase{"Normal", false, kRect + "State=0", TBcPlacement{scHide, kApplied}, wsNormal},
        TRestoreCase{"Minimized", false, kRect + "State=1", TBcPlacement{scHide, kApplied}, wsMinimized},
        TRestoreCase{"Maximized", false, kRect + "State=2", TBcPlacement{scHide, kApplied}, wsMaximized},
        TRestoreCase{"NoStateIsNormal", false, kRect, TBcPlacement{scHide, kApplied}, wsNormal},
        TRestoreCase{"SomeKeysOnly", false, "Left=10\nTop=20\nWidth=300\nState=2", std::nullopt, wsMaximized},
        TRestoreCase{"LeftOfMinusOne", false, "Left=-1\nTop=20\nWidth=300\nHeight=200", std::nullopt, wsNormal},
        TRestoreCase{"HeightNotANumber", false, "Left=1\nTop=2\nWidth=3\nHeight=big", std::nullopt, wsNormal},
        TRestoreCase{"MonitorLeftOfPrimary", false, "Left=-1600\nTop=-5\nWidth=800\nHeight=600",
                     TBcPlacement{scHide, {-1600, -5, -800, 595}}, wsNormal},
        TRestoreCase{"State256IsNormal", false, kRect + "State=256", TBcPlacement{scHide, kApplied}, wsNormal},
        TRestoreCase{"State258IsMaximized", false, kRect + "State=258", TBcPlacement{scHide, kApplied}, wsMaximized},
        TRestoreCase{"StateOutOfRangeIsNormal", false, kRect + "State=7", TBcPlacement{scHide, kApplied}, wsNormal},
        TRestoreCase{"NegativeStateIsNormal", false, kRect + "State=-1", TBcPlacement{scHide, kApplied}, wsNormal},
        TRestoreCase{"VisibleNormal", true, kRect + "State=0", TBcPlacement{scShow, kApplied}, std::nullopt},
        TRestoreCase{"VisibleMinimized", true, kRect + "State=1", TBcPlacement{scShowMinimized, kApplied},
                     std::nullopt},
        TRestoreCase{"VisibleMaximized", true, kRect + "State=2", TBcPlacement{scShowMaximized, kApplied},
                     std::nullopt},
        TRestoreCase{"VisibleStateOutOfRangeShows", true, kRect + "State=9", TBcPlacement{scShow, kApplied},
                     std::nullopt},
        TRestoreCase{"VisibleNothingStored", true, "", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

// Section is the expected body of [MainWindow] after the save, with CR LF line ends.
struct TSaveCase {
    const char* Name;
    TBcPlacement Placement;
    bool ApplicationMinimized;
    std::string Section;
};

class FormSave : public FormPosition, public testing::WithParamInterface<TSaveCase> {};

TEST_P(FormSave, WritesThePlacement)
{
    // The other section must survive the save, and the old State must be replaced rather than
    // repeated.
    Settings("[Other]\nkeep=1\n[MainWindow]\nState=2\n");
    // With a main form and no Move message nothing is restored, so the stored State=2 cannot
    // affect what is saved.
    FForm.HasMainForm = true;
    FForm.Current = GetParam().Placement;
    FForm.Minimized = GetParam().ApplicationMinimized;
    FPosition.Loaded();
    DestroyWithForm();
    // The input has bare LF, but the store writes CR LF and a blank line after each section.
    EXPECT_EQ(Written(), "[Other]\r\nkeep=1\r\n\r\n[MainWindow]\r\n" + GetParam().Section + "\r\n");
}

// Width and height are differences of the edges: -1 to 99 gives 100, and -1 to 49 gives 50. A
// minimized application is saved as State=1 though the form's own placement says normal, and a
// show command that is neither minimized nor maximized is saved as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FormSave,
    testing::Values(
        TSaveCase{"Normal", {scShowNormal, {10, 20, 310, 220}}, false,
                  "State=0\r\nLeft=10\r\nTop=20\r\nWidth=300\r\nHeight=200\r\n"},
        TSaveCase{"Maximized", {scShowMaximized, {10, 20, 310, 220}}, false,
                  "State=2\r\nLeft=10\r\nTop=20\r\nWidth=300\r\nHeight=200\r\n"},
        TSaveCase{"Minimized", {scShowMinimized, {10, 20, 310, 220}}, false,
                  "State=1\r\nLeft=10\r\nTop=20\r\nWidth=300\r\nHeight=200\r\n"},
        TSaveCase{"ApplicationMinimized", {scShowNormal, {10, 20, 310, 220}}, true,
                  "State=1\r\nLeft=10\r\nTop=20\r\nWidth=300\r\nHeight=200\r\n"},
        TSaveCase{"OtherShowCommandIsNormal", {scShow, {0, 0, 1, 1}}, false,
                  "State=0\r\nLeft=0\r\nTop=0\r\nWidth=1\r\nHeight=1\r\n"},
        TSaveCase{"LeftOfMinusOne", {scShowNormal, {-1, -1, 99, 49}}, false,
                  "State=0\r\nLeft=-1\r\nTop=-1\r\nWidth=100\r\nHeight=50\r\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FormPosition, RestoresOnceAtLoadedWhileThereIsNoMainForm)
{
    Settings("[MainWindow]\n" + kRect);
    FPosition.Loaded();
    EXPECT_EQ(FForm.Hooked, &FPosition);
    ASSERT_TRUE(FForm.Applied);
    // Cleared so that a second restore at the Move would show up.
    FForm.Applied.reset();
    FPosition.HandleMessage(TBcFormMessage::Move);
    EXPECT_FALSE(FForm.Applied);
}

TEST_F(FormPosition, RestoresAtTheFirstMoveOnly)
{
    Settings("[MainWindow]\n" + kRect);
    FForm.HasMainForm = true;
    FPosition.Loaded();
    // State is watched here because a restore on a hidden form sets it even when no rectangle is
    // stored.
    EXPECT_FALSE(FForm.State);
    FPosition.HandleMessage(TBcFormMessage::Move);
    ASSERT_TRUE(FForm.State);
    FForm.State.reset();
    FPosition.HandleMessage(TBcFormMessage::Move);
    EXPECT_FALSE(FForm.State);
}

TEST_F(FormPosition, DisabledTouchesNothingAndLaterMoveStillRestores)
{
    // No store is assigned yet, so these calls would raise if the disabled component asked for
    // one. They must not use up the single restore either.
    FPosition.SetEnabled(false);
    FPosition.Loaded();
    FPosition.HandleMessage(TBcFormMessage::Move);
    EXPECT_FALSE(FForm.State);

    Settings("[MainWindow]\nState=2\n");
    FPosition.SetEnabled(true);
    FPosition.HandleMessage(TBcFormMessage::Move);
    EXPECT_EQ(FForm.State, wsMaximized);
}

TEST_F(FormPosition, DisabledSavesNothingEvenWhenEnabledAgain)
{
    FPosition.SetEnabled(false);
    // Unlike a Move while disabled, this uses up the component's one chance: the second Destroy,
    // enabled and with a store at hand, still writes nothing.
    DestroyWithForm();
    EXPECT_EQ(FForm.PlacementsRead, 0);
    Settings("");
    FPosition.SetEnabled(true);
    DestroyWithForm();
    EXPECT_EQ(Written(), "");
}

// A window re-created while the form lives on is not its end.
TEST_F(FormPosition, SavesOnlyWhenTheFormGoesAndOnlyOnce)
{
    // An empty store is enough, because the test counts placement reads and not file content.
    Settings("");
    FPosition.HandleMessage(TBcFormMessage::Destroy);
    EXPECT_EQ(FForm.PlacementsRead, 0);
    DestroyWithForm();
    DestroyWithForm();
    EXPECT_EQ(FForm.PlacementsRead, 1);
}

TEST_F(FormPosition, MissingConfigurationRaisesOnceAndIsNotRetried)
{
    // Having no handler and having one that leaves the pointer null must end in the same error.
    for (bool assignHandler : {false, true}) {
        TFakeForm form;
        TBcFormPosition position(&form);
        if (assignHandler)
            position.SetOnGetIniFile([](TBcFormPosition&, TCustomIniFile*&) {});
        try {
            position.Loaded();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "No configuration object provided");
        }
        // The failed restore counts as done, so the Move does not ask for the store again.
        EXPECT_NO_THROW(position.HandleMessage(TBcFormMessage::Move));

        form.FormDestroying = true;
        // Saving is a separate attempt with its own error, and it too is spent after one failure.
        EXPECT_THROW(position.HandleMessage(TBcFormMessage::Destroy), std::runtime_error);
        EXPECT_EQ(form.PlacementsRead, 1);  // read before asking for the store
        EXPECT_NO_THROW(position.HandleMessage(TBcFormMessage::Destroy));
    }
}

TEST_F(FormPosition, EmptySectionRaises)
{
    Settings("");
    // The store is valid here, so only the empty section name can raise.
    FPosition.SetSection("");
    try {
        FPosition.Loaded();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No configuration section specified");
    }
}

TEST_F(FormPosition, OtherSectionName)
{
    // The two sections hold different states, so reading the wrong one would give wsMaximized.
    Settings("[Dialog]\nState=1\n[MainWindow]\nState=2\n");
    FPosition.SetSection("Dialog");
    FPosition.Loaded();
    EXPECT_EQ(FForm.State, wsMinimized);
}

TEST(FormPositionWithoutForm, IsInert)
{
    // With a null form each entry point returns quietly, even though no store is assigned.
    TBcFormPosition position(nullptr);
    EXPECT_NO_THROW(position.Loaded());
    EXPECT_NO_THROW(position.HandleMessage(TBcFormMessage::Move));
    EXPECT_NO_THROW(position.HandleMessage(TBcFormMessage::Destroy));
}

TEST(FormPositionLifetime, FreeingUnhooksAndSavesNothing)
{
    TFakeForm form;
    // Keeps Loaded from restoring, which would raise here for want of a store.
    form.HasMainForm = true;
    {
        TBcFormPosition position(&form);
        position.Loaded();
        position.Loaded();  // hooks once
        EXPECT_EQ(form.Hooked, &position);
    }
    EXPECT_EQ(form.Hooked, nullptr);
    EXPECT_EQ(form.Unhooks, 1);
    // Destroying the component is not the form's end, so no placement is read for saving.
    EXPECT_EQ(form.PlacementsRead, 0);

    { TBcFormPosition neverLoaded(&form); }
    // A component that was never loaded has not hooked the form, so its destruction leaves the
    // count at 1.
    EXPECT_EQ(form.Unhooks, 1);
}

} // namespace
