// "Save settings..." and "Load settings..." in the main window's system menu,
// chosen as a user chooses them (WM_SYSCOMMAND), with the file dialog's
// answer given by the test.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PictureFiles.h"
#include "TestSupport.h"
#include "app/keypreview/KeyPreviewDlg.h"
#include "app/SettingsFileDialog.h"
#include "device/ResultMessages.h"

using namespace testing_support;

namespace {

// The chooser below is a free function, so the tests steer it through this path. SetUp points it
// at settings.json in the test's folder; a menu command sent to the main window reaches the
// chooser, which hands the path to the program. The outcome is then read from the Result box, the
// message boxes, the file, and the emulated device's registers and log.
std::wstring g_chosenFile;  // what the file dialog answers; empty: the user cancels
int g_dialogsShown = 0;

// Counts before it looks at the path, so a cancelled dialog counts as shown too. Save and Load get
// the same answer, which lets one test save a file and load it again.
std::optional<std::wstring> AnswerWithTheChosenFile(HWND, app::SettingsFileDialog) {
    ++g_dialogsShown;
    return g_chosenFile.empty() ? std::nullopt : std::optional<std::wstring>(g_chosenFile);
}

// FALSE asks for the window's own copy of the system menu; TRUE would reset the menu and drop the
// added items. For an item that does not exist GetMenuState gives -1, which has the MF_GRAYED bit
// set, so a missing item would pass for a grey one. Comparing the item's text as well tells the
// two apart.
UINT MenuState(HWND window, UINT id) {
    return ::GetMenuState(::GetSystemMenu(window, FALSE), id, MF_BYCOMMAND);
}

std::wstring MenuText(HWND window, UINT id) {
    // Zeroed, so an item that is not in the menu gives an empty text and not what lay on the
    // stack.
    wchar_t text[64] = {};
    ::GetMenuStringW(::GetSystemMenu(window, FALSE), id, text, static_cast<int>(std::size(text)),
                     MF_BYCOMMAND);
    return text;
}

// Each test calls Open itself, because the device must be set up before the window is created:
// whether the two menu items come up grey depends on it. The chooser is replaced in SetUp, before
// there is a window that could ask for a file.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = app::SetSettingsFileChooserForTests(AnswerWithTheChosenFile);
        g_chosenFile = folder_.Path() + L"\\settings.json";
        g_dialogsShown = 0;
    }
    void TearDown() override {
        // The window goes first, so it never outlives the chooser that the test put in place.
        window_.reset();
        app::SetSettingsFileChooserForTests(previous_);
    }

    // Clearing the log comes last, after whatever opening the window did with the device. From
    // then on the log holds only what the test's own commands cause, which the tests expecting an
    // empty log or an exact number of writes rely on.
    void Open(const std::function<void(sim::State&)>& device = {}) {
        SetDevice(device);
        window_ = CreateMainWindow();
        ASSERT_TRUE(sim::ClearLog());
    }
    // SendMessage returns when the command has been handled, any modal dialog included; the pump
    // then delivers what was posted meanwhile. A test may check the outcome right after this call.
    void Choose(UINT id) {
        ::SendMessageW(window_->GetSafeHwnd(), WM_SYSCOMMAND, id, 0);
        PumpMessages();
    }
    void WriteFile(const std::string& text) const {
        // Binary, so line ends reach the file as given. The stream closes at the end of the
        // function, before the program opens the file.
        std::ofstream out(g_chosenFile.c_str(), std::ios::binary);
        out << text;
    }

    TempFolder folder_{L"qrt48_settings_files"};
    app::SettingsFileChooser previous_ = nullptr;
    std::unique_ptr<Main_page> window_;
};

// Three devices seen as the window opens, then a window whose controls are switched off later.
// Firmware 0x09 is the telling case: the device is there and answers, yet both items must be grey.
TEST_F(SettingsFiles, TheItemsAreGreyWithoutAUsableDevice) {
    struct Case {
        const char* name;
        std::function<void(sim::State&)> device;
        bool enabled;
    };
    const Case cases[] = {
        {"firmware 0x0a", [](sim::State&) {}, true},
        {"firmware 0x09", [](sim::State& s) { s.devices[0].firmware[2] = 9; }, false},
        {"no device", [](sim::State& s) { s.scsi = false; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.device);
        HWND hwnd = window_->GetSafeHwnd();
        EXPECT_EQ(MenuText(hwnd, IDM_SAVE_SETTINGS), L"Save settings...");
        EXPECT_EQ(MenuText(hwnd, IDM_LOAD_SETTINGS), L"Load settings...");
        for (const UINT id : {IDM_SAVE_SETTINGS, IDM_LOAD_SETTINGS}) {
            EXPECT_EQ((MenuState(hwnd, id) & MF_GRAYED) == 0, c.enabled);
        }
        // Destroyed here because the assignment in Open creates the new window before it lets go
        // of the old one, and two main windows would be alive at once.
        window_.reset();
    }
    // Greyed with the device controls when the device goes.
    Open();
    window_->SetDeviceControlsEnabled(false);
    EXPECT_TRUE(MenuState(window_->GetSafeHwnd(), IDM_SAVE_SETTINGS) & MF_GRAYED);
}

// Load is tried with a file that would load, Save over a file whose content must stay. Each case
// therefore fails visibly if a command gets past the grey state: by a dialog, a box, a logged
// transfer or a changed file.
TEST_F(SettingsFiles, TheirCommandsDoNothingWhileTheItemsAreGrey) {
    // Another program can post the items' commands whatever their state.
    struct Case {
        const char* name;
        std::function<void(sim::State&)> device;
        // The emulated device stays attached in this case and only the window's controls are
        // disabled, so a command that went ahead would find a working device and show in the log.
        bool removeAfterOpening;
    };
    const Case cases[] = {
        {"firmware 0x09", [](sim::State& s) { s.devices[0].firmware[2] = 9; }, false},
        {"no device", [](sim::State& s) { s.scsi = false; }, false},
        {"the device gone", [](sim::State&) {}, true},
    };
    const std::string kept = "kept as it was";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.device);
        if (c.removeAfterOpening) {
            window_->SetDeviceControlsEnabled(false);
        }
        // A valid profile, so that nothing about the file could be what stops the load.
        WriteFile(settings::ProfileText(
            settings::ProfileFromRegisters(10, {{1, 2, 3, 4, 5, 6}, 1, {1, 173, 42, 26}})));
        ModalWatcher box(L"Load settings");  // a load that went ahead and failed
        ::PostMessageW(window_->GetSafeHwnd(), WM_SYSCOMMAND, IDM_LOAD_SETTINGS, 0);
        // The command was posted, as another program would do it, and lies in the queue until this
        // pump. Checking before it would prove nothing.
        PumpMessages();
        EXPECT_FALSE(box.Seen()) << box.MessageText();
        // Replaces the profile by a text that no save produces, so any save at all would show in
        // the comparison below.
        WriteFile(kept);
        ::PostMessageW(window_->GetSafeHwnd(), WM_SYSCOMMAND, IDM_SAVE_SETTINGS, 0);
        PumpMessages();
        // Only SetUp zeroes the count, so this covers both commands of this case and of the cases
        // before it.
        EXPECT_EQ(g_dialogsShown, 0);
        EXPECT_TRUE(sim::Load().log.empty()) << "the device was touched";
        std::ifstream in(g_chosenFile.c_str(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), kept);
        window_.reset();
    }
}

// A file dialog's modal loop dispatches what is posted to the window
// meanwhile: the first dialog gets two more commands while it is up.
bool g_moreCommandsToCome = false;

// The flag is cleared before the pump, because the pump may bring this function up again: a nested
// call then just answers and does not post two more commands without end. The pump runs before the
// answer is returned, so the posted commands arrive while the first one is still being handled.
std::optional<std::wstring> ChooseWhileMoreCommandsArrive(HWND owner, app::SettingsFileDialog dialog) {
    if (g_moreCommandsToCome) {
        g_moreCommandsToCome = false;
        ::PostMessageW(owner, WM_SYSCOMMAND, IDM_LOAD_SETTINGS, 0);
        ::PostMessageW(owner, WM_SYSCOMMAND, IDM_SAVE_SETTINGS, 0);
        PumpMessages();
    }
    return AnswerWithTheChosenFile(owner, dialog);
}

// If the commands arriving during the dialog were carried out, the count would be 3 and the Result
// box might speak of a save. They must be dropped, not put off: Choose pumps once more after the
// load and the count is still 1.
TEST_F(SettingsFiles, OneSettingsFileIsHandledAtATime) {
    Open();
    ASSERT_EQ(WriteSettingsFile(g_chosenFile, settings::ProfileFromRegisters(10, {{}, 1, {}})), "");
    app::SetSettingsFileChooserForTests(ChooseWhileMoreCommandsArrive);
    g_moreCommandsToCome = true;
    Choose(IDM_LOAD_SETTINGS);
    EXPECT_EQ(g_dialogsShown, 1);
    EXPECT_EQ(ResultText(), L"Settings loaded");
    // One write each for the chroma key, the button mode and the background. A second load would
    // make it six.
    EXPECT_EQ(TransfersOf(sim::Operation::Write).size(), 3u) << "one load, once";

    // Once it is done, the next one comes up.
    app::SetSettingsFileChooserForTests(AnswerWithTheChosenFile);
    Choose(IDM_SAVE_SETTINGS);
    EXPECT_EQ(g_dialogsShown, 2);
    EXPECT_EQ(ResultText(), L"Settings saved");
}

// The system's own Save and Open dialogs, answered as a user answers them:
// Save suggests a file name, and the settings dialogs open in the folder of
// the settings file last chosen in this run, though a picture was opened
// elsewhere meanwhile (the system's own memory of a folder is one for every
// file dialog of the program).
std::wstring DialogText(HWND dialog, UINT message) {
    // Both messages return the length with the closing null, or a negative number on failure. For
    // "QRT48-LMX7 settings.json" that is 25, and the text is cut to 24 characters; a failure gives
    // an empty text.
    std::wstring text(MAX_PATH * 4, L'\0');
    const LRESULT length =
        ::SendMessageW(dialog, message, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length > 0 ? static_cast<size_t>(length) - 1 : 0);
    return text;
}

// The dialog and the test may spell one folder differently: "C:\Temp\Settings\" and
// "c:\temp\settings" both become "c:\temp\settings".
std::wstring WithoutTrailingSlash(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') {
        path.pop_back();
    }
    return Lower(path);
}

// The file name typed into the dialog, then its OK button.
void ChooseInDialog(HWND dialog, const std::wstring& path) {
    HWND name = ::GetDlgItem(dialog, cmb13);
    // The name box is a combo box in some forms of the system dialog and a plain edit box in
    // others, so the second is tried when the first is not there.
    if (name == nullptr) {
        name = ::GetDlgItem(dialog, edt1);
    }
    ::SetWindowTextW(name, path.c_str());
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(SettingsFiles, TheFileDialogsSuggestANameAndOpenWhereTheLastSettingsFileWasChosen) {
    Open();
    // Without a chooser of the test's the program shows the system's dialogs. TearDown puts the
    // earlier chooser back as usual.
    app::SetSettingsFileChooserForTests(nullptr);
    const std::wstring settingsFolder = folder_.Sub(L"settings");
    const std::wstring pictureFolder = folder_.Sub(L"pictures");
    // The picture gets a folder of its own, so that opening it moves the system's remembered
    // folder away from the settings folder.
    ASSERT_TRUE(
        ::CopyFileW(PicturePath(L"rgb8.png").c_str(), (pictureFolder + L"\\rgb8.png").c_str(), FALSE));
    struct Seen {
        std::wstring name;
        std::wstring folder;
    };
    // The dialog titled `title`, which `open` brings up, answered with
    // `answer` (nothing: Cancel); what it showed when it came up.
    const auto answer = [&](const wchar_t* title, const std::function<void()>& open,
                            const std::wstring& file) {
        Seen seen;
        // The watcher must exist before `open` runs, since `open` does not return until the dialog
        // is closed. The name and folder are read before the answer is posted, while the dialog
        // still stands as it came up.
        ModalWatcher dialog(title, [&](HWND window) {
            seen = {DialogText(window, CDM_GETSPEC),
                    WithoutTrailingSlash(DialogText(window, CDM_GETFOLDERPATH))};
            if (file.empty()) {
                ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            } else {
                ChooseInDialog(window, file);
            }
        });
        open();
        PumpMessages();
        EXPECT_TRUE(dialog.Seen()) << "no dialog " << testing::PrintToString(std::wstring(title));
        return seen;
    };
    const auto save = [&] { Choose(IDM_SAVE_SETTINGS); };
    const auto load = [&] { Choose(IDM_LOAD_SETTINGS); };
    const auto openPicture = [&] {
        ::SendMessageW(window_->GetSafeHwnd(), WM_SYSCOMMAND, IDM_KEY_PREVIEW, 0);
        Click(*window_->m_pKeyPreview, IDC_KP_OPEN);
    };

    // Only the suggested name is checked here; no settings file has been chosen yet in this test
    // that would fix the folder.
    const Seen firstSave = answer(L"Save settings", save, settingsFolder + L"\\QRT48-LMX7 settings.json");
    EXPECT_EQ(firstSave.name, L"QRT48-LMX7 settings.json");
    EXPECT_EQ(ResultText(), L"Settings saved");
    EXPECT_TRUE(std::filesystem::exists(settingsFolder + L"\\QRT48-LMX7 settings.json"));

    answer(L"Open picture", openPicture, pictureFolder + L"\\rgb8.png");
    ASSERT_NE(window_->m_pKeyPreview->ShownPicture(), nullptr);

    // An empty answer cancels, but what the dialog showed has been noted by then. The cancelled
    // load must not disturb the remembered folder either, as the save after it checks.
    EXPECT_EQ(answer(L"Load settings", load, L"").folder, WithoutTrailingSlash(settingsFolder));
    const Seen secondSave = answer(L"Save settings", save, L"");
    EXPECT_EQ(secondSave.name, L"QRT48-LMX7 settings.json");
    EXPECT_EQ(secondSave.folder, WithoutTrailingSlash(settingsFolder));
    // The other way round: the settings dialogs shown in between have not moved the picture
    // dialog.
    EXPECT_EQ(answer(L"Open picture", openPicture, L"").folder, WithoutTrailingSlash(pictureFolder));
}

TEST_F(SettingsFiles, SaveWritesWhatTheDeviceHolds) {
    Open([](sim::State& s) {
        s.devices[0].chromaKey = {16, 128, 128, 235, 240, 240};
        s.devices[0].buttonMode = {1};
        s.devices[0].background = {1, 173, 42, 26};
    });
    Choose(IDM_SAVE_SETTINGS);
    EXPECT_EQ(ResultText(), L"Settings saved");
    const settings::ProfileReadResult saved = ReadSettingsFile(g_chosenFile);
    ASSERT_TRUE(saved.profile) << saved.error.message;
    // The expected profile is built from the same register values the device was given, so a block
    // left out or mixed up in saving shows as a difference. The check after it makes sure that
    // saving only reads.
    EXPECT_EQ(*saved.profile,
              settings::ProfileFromRegisters(10, {{16, 128, 128, 235, 240, 240}, 1, {1, 173, 42, 26}}));
    EXPECT_TRUE(TransfersOf(sim::Operation::Write).empty());
}

// A failed save must leave three things as they were or say so: the file's content, its read-only
// attribute, and the user told by both the box and the Result text. The attribute is taken off at
// the end because Windows refuses to delete a read-only file.
TEST_F(SettingsFiles, SaveOverAReadOnlyFileSaysSoAndLeavesIt) {
    Open();
    WriteFile("the user's own");
    ASSERT_TRUE(::SetFileAttributesW(g_chosenFile.c_str(), FILE_ATTRIBUTE_READONLY));
    {
        ModalWatcher box(L"Save settings");
        Choose(IDM_SAVE_SETTINGS);
        EXPECT_TRUE(box.Seen());
        EXPECT_NE(box.MessageText().find(L"settings.json: cannot be replaced: it is read-only"),
                  std::wstring::npos)
            << testing::PrintToString(box.MessageText());
    }
    EXPECT_EQ(ResultText(), L"Save failed");
    std::ifstream in(g_chosenFile.c_str(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own");
    in.close();
    EXPECT_NE(::GetFileAttributesW(g_chosenFile.c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
        << "it lost its attribute";
    ::SetFileAttributesW(g_chosenFile.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SettingsFiles, CancellingTheDialogDoesNothing) {
    Open();
    g_chosenFile.clear();
    // A text of the test's own, so that a Result box which was cleared or rewritten can be told
    // from one left alone.
    window_->SetResultText(L"before");
    Choose(IDM_SAVE_SETTINGS);
    Choose(IDM_LOAD_SETTINGS);
    EXPECT_EQ(g_dialogsShown, 2);
    EXPECT_EQ(ResultText(), L"before");
    // Holds for Save as well: the file is asked for before the device is read.
    EXPECT_TRUE(sim::Load().log.empty());
}

TEST_F(SettingsFiles, LoadWritesTheDeviceAndShowsTheValuesOnEveryPage) {
    Open();
    // Each chroma byte is different, so two swapped fields would show, and every block differs
    // from the zero registers the device starts with.
    settings::SettingsProfile profile =
        settings::ProfileFromRegisters(10, {{20, 100, 110, 200, 210, 220}, 1, {1, 173, 42, 26}});
    ASSERT_EQ(WriteSettingsFile(g_chosenFile, profile), "");

    Choose(IDM_LOAD_SETTINGS);
    EXPECT_EQ(ResultText(), L"Settings loaded");
    const sim::DeviceRegisters device = sim::Load().devices[0];
    EXPECT_EQ(device.chromaKey, (std::array<std::uint8_t, 6>{20, 100, 110, 200, 210, 220}));
    EXPECT_EQ(device.buttonMode, (std::array<std::uint8_t, 1>{1}));
    EXPECT_EQ(device.background, (std::array<std::uint8_t, 4>{1, 173, 42, 26}));

    EXPECT_EQ(TextOf(*g_pChromaPage, IDC_EDIT_BOTTOM_Y), L"20");
    EXPECT_EQ(TextOf(*g_pChromaPage, IDC_EDIT_TOP_CR), L"220");
    EXPECT_EQ(::IsDlgButtonChecked(g_pButtonPage->GetSafeHwnd(), IDC_RADIO_LOOPBACK), BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(g_pBackgroundPage->GetSafeHwnd(), IDC_RADIO_ALWAYS_ON), BST_CHECKED);
    // The page shows the background as RGB while the device holds other components: the bytes 173,
    // 42, 26 after the mode byte come out with G 255 and B 1.
    EXPECT_EQ(TextOf(*g_pBackgroundPage, IDC_EDIT_G), L"255");
    EXPECT_EQ(TextOf(*g_pBackgroundPage, IDC_EDIT_B), L"1");
}

TEST_F(SettingsFiles, ABadFileIsExplainedAndNothingIsSent) {
    struct Case {
        const char* name;
        std::optional<std::string> text;  // nothing: no such file
        const wchar_t* message;
    };
    const Case cases[] = {
        {"a bad value", "{\n  \"format_version\": 1,\n  \"firmware\": \"ten\"\n}\n",
         L"line 1: chroma is missing"},
        {"no such file", std::nullopt, L"settings.json: cannot be opened: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        // The folder is shared by both cases, so the first one's file must go or "no such file"
        // would find it.
        std::filesystem::remove(g_chosenFile);
        if (c.text) {
            WriteFile(*c.text);
        }
        ModalWatcher box(L"Load settings");
        Choose(IDM_LOAD_SETTINGS);
        ASSERT_TRUE(box.Seen());
        EXPECT_NE(box.MessageText().find(c.message), std::wstring::npos) << box.MessageText();
        EXPECT_NE(box.MessageText().find(L"Nothing was sent"), std::wstring::npos);
        EXPECT_EQ(ResultText(), L"Load failed");
        // The file is read and checked completely before the device is touched, so not even a
        // search is logged.
        EXPECT_TRUE(sim::Load().log.empty());
        window_.reset();
    }
}

TEST_F(SettingsFiles, AWriteFailingPartWaySaysWhatWasWritten) {
    Open();
    ASSERT_EQ(WriteSettingsFile(g_chosenFile, settings::ProfileFromRegisters(10, {{}, 1, {}})), "");
    // Set after Open, so that nothing the window does on opening can use up the failure. The first
    // transfer passes, the second fails.
    ASSERT_TRUE(sim::Update([](sim::State& s) {
        s.failNext = 1;
        s.failAfter = 1;  // the chroma key write works, the button write fails
    }));
    ModalWatcher box(L"Load settings");
    Choose(IDM_LOAD_SETTINGS);
    ASSERT_TRUE(box.Seen());
    EXPECT_EQ(box.MessageText(), L"The button settings were not written; written before them: chroma key.");
    EXPECT_EQ(ResultText(), device::kWriteFailedText);
    // The write that worked and the one that failed. The background write must not be tried after
    // a failure, or the message would no longer tell what the device holds.
    EXPECT_EQ(TransfersOf(sim::Operation::Write).size(), 2u);
}

// Saving a settings file beside the user's own files.
class ProfileFileSave : public ::testing::Test {
protected:
    // The names in the folder, sorted.
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            names.push_back(entry.path().filename().wstring());
        }
        // Directory entries come in no promised order; sorting lets the tests compare with a fixed
        // list. Folders are listed like files.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Text(const std::wstring& name) const {
        std::ifstream in((folder_.Path() + L"\\" + name).c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Put(const std::wstring& name, const std::string& text) const {
        std::ofstream out((folder_.Path() + L"\\" + name).c_str(), std::ios::binary);
        out << text;
    }
    // An empty error means success. `error` is overwritten by each call, so a text from an earlier
    // save does not linger.
    bool Save(const std::wstring& name, const settings::SettingsProfile& profile, std::string& error) const {
        error = WriteSettingsFile(folder_.Path() + L"\\" + name, profile);
        return error.empty();
    }

    TempFolder folder_{L"qrt48_profile_save"};
    const settings::SettingsProfile profile_ =
        settings::ProfileFromRegisters(10, {{16, 128, 128, 235, 240, 240}, 1, {1, 173, 42, 26}});
};

// The user's file bears a name that a save might pick for its temporary file. Both a save that
// works and one that fails must leave it alone.
TEST_F(ProfileFileSave, LeavesAFileNamedLikeATemporaryOneAlone) {
    Put(L"victim.json.partial", "the user's own");
    std::string error;
    ASSERT_TRUE(Save(L"victim.json", profile_, error)) << error;
    EXPECT_EQ(Text(L"victim.json"), settings::ProfileText(profile_));
    EXPECT_EQ(Text(L"victim.json.partial"), "the user's own");

    // A save that fails (a folder stands where the file would go) removes
    // only what it made.
    ASSERT_TRUE(::CreateDirectoryW((folder_.Path() + L"\\taken.json").c_str(), nullptr));
    Put(L"taken.json.partial", "the user's own too");
    EXPECT_FALSE(Save(L"taken.json", profile_, error));
    EXPECT_NE(error.find("taken.json: cannot be replaced: "), std::string::npos) << error;
    EXPECT_EQ(Text(L"taken.json.partial"), "the user's own too");
    // The whole folder is compared, so a temporary file left behind by either save would show as a
    // fifth name.
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"taken.json", L"taken.json.partial", L"victim.json",
                                                  L"victim.json.partial"}));
}

TEST_F(ProfileFileSave, SavesToOneFileAtOnceAllSucceed) {
    constexpr int kThreads = 4;
    constexpr int kSaves = 25;
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            settings::SettingsProfile mine = profile_;
            // The firmware number marks whose save it is, 0 to 3, so the file left at the end can
            // be recognised as one thread's work.
            mine.firmware = static_cast<std::uint8_t>(t);
            // Each thread writes only its own element of `errors`, which needs no lock, and stops
            // at its first failure so that the first message is kept.
            for (int i = 0; i < kSaves && errors[t].empty(); ++i) {
                std::string error;
                if (!Save(L"shared.json", mine, error)) {
                    errors[t] = error.empty() ? "failed" : error;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(errors[t], "") << "thread " << t;
    }
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"shared.json"});
    const settings::ProfileReadResult read = ReadSettingsFile(folder_.Path() + L"\\shared.json");
    ASSERT_TRUE(read.profile) << read.error.message;
    // Any thread may have been last. It is enough that the file reads as a whole profile and
    // carries one of the threads' numbers.
    EXPECT_LT(read.profile->firmware, kThreads);
}

TEST_F(ProfileFileSave, TakesANameOfUpTo255Characters) {
    for (const std::size_t length : {250u, 255u}) {
        // The length counts the extension: 250 gives 245 letters and ".json". At both lengths an
        // ending such as ".partial" would go past the 255 characters a file name may have, so a
        // temporary name cannot simply be the full name with more added.
        const std::wstring name = std::wstring(length - 5, L'n') + L".json";
        std::string error;
        ASSERT_TRUE(Save(name, profile_, error)) << length << ": " << error;
        const settings::ProfileReadResult read = ReadSettingsFile(folder_.Path() + L"\\" + name);
        ASSERT_TRUE(read.profile) << read.error.message;
        EXPECT_EQ(*read.profile, profile_);
        ::DeleteFileW((folder_.Path() + L"\\" + name).c_str());
    }
    EXPECT_TRUE(Names().empty());
}

}  // namespace
