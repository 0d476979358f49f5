// qrt48ctl key and fit: their command lines read into commands or refused
// with what to type instead, how long they keep the caller waiting, and what
// they print.
#include "cli/portable/CtlKeyArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/portable/CtlCameraOutput.h"
#include "cli/portable/CtlHelp.h"
#include "cli/portable/CtlKeyOutput.h"

namespace cli {
namespace {

using Words = std::vector<std::wstring_view>;

// The lines go through ParseCtlArguments, the same entry as the other commands of the tool, so
// these tests also cover the step from the first word to key or fit.
ArgumentsResult Parse(const Words& words) {
    return ParseCtlArguments(std::span<const std::wstring_view>(words));
}

// A missing range means that the range comes from the device, and an empty mask means that no mask
// file is asked for. The defaults thus describe the plain line "key shot.png".
Command KeyOf(std::wstring picture, std::optional<settings::ChromaKeyBounds> range = {},
              std::wstring mask = {}, bool json = false) {
    Command command;
    command.action = Action::Key;
    command.key.picture = std::move(picture);
    command.key.range = range;
    command.key.mask = std::move(mask);
    command.json = json;
    return command;
}

// The default arguments repeat what the parser must fill in when an option is absent: trim 1.0,
// margin 4 and holes 0.1. The row "fit with its defaults" rests on them, so a changed default in
// the parser has to be changed here as well.
Command FitOf(std::wstring picture, std::vector<PictureRect> rects = {}, double trim = 1.0, int margin = 4,
              bool set = false, bool json = false, std::vector<PictureRect> keeps = {}, double holes = 0.1) {
    Command command;
    command.action = Action::Fit;
    command.key.picture = std::move(picture);
    command.key.rects = std::move(rects);
    command.key.keeps = std::move(keeps);
    command.key.holesPercent = holes;
    command.key.trimPercent = trim;
    command.key.margin = margin;
    command.key.set = set;
    command.json = json;
    return command;
}

TEST(CtlKeyArguments, ReadsEachFormOfKeyAndFit) {
    const struct {
        const char* why;
        Words words;
        Command command;
    } cases[] = {
        {"key, the device's range", {L"key", L"shot.png"}, KeyOf(L"shot.png")},
        {"key with everything, options first",
         {L"key", L"--json", L"--mask", L"out.png", L"--range", L"16", L"0x10", L"0", L"235", L"240", L"0xF0",
          L"shot.png"},
         KeyOf(L"shot.png", settings::ChromaKeyBounds{{16, 16, 0}, {235, 240, 240}}, L"out.png", true)},
        {"a picture named like a number", {L"key", L"255"}, KeyOf(L"255")},
        {"fit with its defaults", {L"fit", L"shot.png"}, FitOf(L"shot.png")},
        {"fit with everything",
         {L"fit", L"shot.png", L"--rect", L"10", L"0x14", L"300", L"2000000000", L"--trim", L"0.25",
          L"--margin", L"0", L"--set", L"--json"},
         FitOf(L"shot.png", {PictureRect{10, 20, 300, 2000000000}}, 0.25, 0, true, true)},
        {"fit to a backdrop and a subject, each rectangle in turn",
         {L"fit", L"--rect", L"0",  L"0",  L"50",     L"120", L"shot.png", L"--keep",
          L"58",  L"44",     L"45", L"53", L"--rect", L"110", L"0",        L"50",
          L"120", L"--keep", L"62", L"97", L"37",     L"23",  L"--holes",  L"2.5"},
         FitOf(L"shot.png", {PictureRect{0, 0, 50, 120}, PictureRect{110, 0, 50, 120}}, 1.0, 4, false, false,
               {PictureRect{58, 44, 45, 53}, PictureRect{62, 97, 37, 23}}, 2.5)},
        {"holes from none to all",
         {L"fit", L"a.png", L"--keep", L"0", L"0", L"1", L"1", L"--holes", L"100"},
         FitOf(L"a.png", {}, 1.0, 4, false, false, {PictureRect{0, 0, 1, 1}}, 100.0)},
        {"no holes",
         {L"fit", L"a.png", L"--holes", L"0"},
         FitOf(L"a.png", {}, 1.0, 4, false, false, {}, 0.0)},
        {"no trim and the widest margin",
         {L"fit", L"--trim", L"0", L"--margin", L"255", L"a b.png"},
         FitOf(L"a b.png", {}, 0.0, 255)},
        {"the largest pixel value",
         {L"fit", L"a.png", L"--rect", L"0", L"0", L"2147483647", L"0x7fffffff"},
         FitOf(L"a.png", {PictureRect{0, 0, 2147483647, 2147483647}})},
        {"options in any letter case, the picture's name as typed",
         {L"FIT", L"Shot.PNG", L"--Rect", L"1", L"2", L"3", L"4", L"--TRIM", L"2", L"--Set"},
         FitOf(L"Shot.PNG", {PictureRect{1, 2, 3, 4}}, 2.0, 4, true)},
        {"key's options in any letter case",
         {L"Key", L"--MASK", L"Out.png", L"--Json", L"shot.png"},
         KeyOf(L"shot.png", {}, L"Out.png", true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ArgumentsResult result = Parse(c.words);
        ASSERT_TRUE(result.command.has_value()) << result.usageError;
        EXPECT_EQ(*result.command, c.command);
    }
}

// A camera's frame in the picture's place, and the options that come with one.
Command CameraKeyOf(std::wstring name = {}, int skip = kDefaultSkip, std::wstring saveFrame = {}) {
    Command command = KeyOf(L"");
    command.key.camera = true;
    command.key.cameraName = std::move(name);
    command.key.skip = skip;
    command.key.saveFrame = std::move(saveFrame);
    return command;
}

TEST(CtlKeyArguments, ReadsACameraInThePicturesPlace) {
    Command fit = FitOf(L"", {PictureRect{0, 0, 8, 8}});
    fit.key.camera = true;
    fit.key.skip = 0;
    Command withRange = CameraKeyOf(L"USB Camera", 30, L"frame.png");
    withRange.key.range = settings::ChromaKeyBounds{{1, 2, 3}, {4, 5, 6}};
    const struct {
        const char* why;
        Words words;
        Command command;
    } cases[] = {
        {"the device's own camera", {L"key", L"--camera"}, CameraKeyOf()},
        {"an option right after --camera is no name",
         {L"key", L"--camera", L"--range", L"1", L"2", L"3", L"4", L"5", L"6", L"--skip", L"30",
          L"--save-frame", L"frame.png"},
         [&] {
             Command command = withRange;
             command.key.cameraName.clear();
             return command;
         }()},
        {"a camera by its name, options before and after",
         {L"key", L"--skip", L"30", L"--camera", L"USB Camera", L"--save-frame", L"frame.png", L"--range",
          L"1", L"2", L"3", L"4", L"5", L"6"},
         withRange},
        {"no frame skipped", {L"key", L"--camera", L"--skip", L"0"}, CameraKeyOf({}, 0)},
        {"the most skipped", {L"key", L"--camera", L"--skip", L"600"}, CameraKeyOf({}, 600)},
        {"fit to a camera's frame",
         {L"fit", L"--camera", L"--rect", L"0", L"0", L"8", L"8", L"--skip", L"0"},
         fit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ArgumentsResult result = Parse(c.words);
        ASSERT_TRUE(result.command.has_value()) << result.usageError;
        EXPECT_EQ(*result.command, c.command);
    }
}

TEST(CtlKeyArguments, RefusesWhatIsNotAValueOrAnOption) {
    const struct {
        Words words;
        const char* problem;  // a part of the refusal
        std::string_view usageLine;
    } cases[] = {
        {{L"key"}, "key needs the picture to check", usage::kKey},
        {{L"key", L"a.png", L"b.png"}, "key takes one picture, but \"b.png\" follows the first", usage::kKey},
        {{L"key", L""}, "key: the picture's file name is empty", usage::kKey},
        {{L"key", L"a.png", L"--range", L"1", L"2", L"3"}, "key --range needs six values", usage::kKey},
        {{L"key", L"a.png", L"--range", L"1", L"2", L"3", L"4", L"256", L"6"},
         "key --range: TCB is \"256\"",
         usage::kKey},
        {{L"key", L"a.png", L"--range", L"1", L"2", L"3", L"4", L"5", L"-6"}, "TCR is \"-6\"", usage::kKey},
        {{L"key", L"a.png", L"--mask"}, "key --mask needs the name of the PNG file to write", usage::kKey},
        {{L"key", L"a.png", L"--mask", L"--json"},
         "but \"--json\" follows it (a file of that name can be given "
         "as .\\--json)",
         usage::kKey},
        {{L"key", L"a.png", L"--json", L"--json"}, "key: --json is given twice", usage::kKey},
        {{L"key", L"a.png", L"--set"}, "\"--set\" is not an option of key", usage::kKey},
        {{L"fit"}, "fit needs the picture to fit the range to", usage::kFit},
        {{L"fit", L"a.png", L"--rect", L"1", L"2", L"3"},
         "fit --rect needs four values, X Y W H",
         usage::kFit},
        {{L"fit", L"a.png", L"--rect", L"1", L"2", L"3", L"2147483648"},
         "fit --rect: H is \"2147483648\"; give each value as a whole number of pixels from 0 to 2147483647, "
         "in "
         "decimal or as 0x hex",
         usage::kFit},
        {{L"fit", L"a.png", L"--keep", L"0", L"0", L"0x80000000", L"1"},
         "fit --keep: W is \"0x80000000\"; give each value as a whole number of pixels from 0 to 2147483647",
         usage::kFit},
        {{L"fit", L"a.png", L"--margin", L"-1"},
         "fit --margin: M is \"-1\"; give each value as a whole number from 0 to 255",
         usage::kFit},
        {{L"fit", L"a.png", L"--rect", L"1", L"12ab", L"3", L"4"}, "fit --rect: Y is \"12ab\"", usage::kFit},
        {{L"fit", L"a.png", L"--trim", L"50"},
         "fit --trim: P is \"50\"; give a percentage from 0 to below 50",
         usage::kFit},
        {{L"fit", L"a.png", L"--trim", L"1.125"}, "P is \"1.125\"", usage::kFit},
        {{L"fit", L"a.png", L"--trim"}, "fit --trim: P is missing", usage::kFit},
        {{L"fit", L"a.png", L"--margin", L"256"}, "fit --margin: M is \"256\"", usage::kFit},
        {{L"fit", L"a.png", L"--keep", L"1", L"2", L"3"},
         "fit --keep needs four values, X Y W H",
         usage::kFit},
        {{L"fit", L"a.png", L"--keep", L"1", L"2", L"-3", L"4"}, "fit --keep: W is \"-3\"", usage::kFit},
        {{L"fit", L"a.png", L"--holes", L"100.01"},
         "fit --holes: P is \"100.01\"; give a percentage from 0 to 100",
         usage::kFit},
        {{L"fit", L"a.png", L"--holes", L"0.001"}, "P is \"0.001\"", usage::kFit},
        {{L"fit", L"a.png", L"--holes"}, "fit --holes: P is missing", usage::kFit},
        {{L"fit", L"a.png", L"--holes", L"1", L"--holes", L"2"}, "fit: --holes is given twice", usage::kFit},
        {{L"fit", L"a.png", L"--set", L"--set"}, "fit: --set is given twice", usage::kFit},
        {{L"fit", L"a.png", L"--mask", L"x.png"}, "\"--mask\" is not an option of fit", usage::kFit},
        // A camera's frame: in the picture's place, and its options only with it.
        {{L"key", L"a.png", L"--camera"},
         "key takes a picture or --camera, not both: \"a.png\"",
         usage::kKey},
        {{L"key", L"--camera", L"USB Camera", L"a.png"},
         "key takes a picture or --camera, not both",
         usage::kKey},
        {{L"key", L"--camera", L"--camera"}, "key: --camera is given twice", usage::kKey},
        {{L"key", L"--camera", L""}, "key --camera: the camera's name is empty", usage::kKey},
        {{L"key", L"a.png", L"--skip", L"3"},
         "key --skip is for a camera's frame: give --camera",
         usage::kKey},
        {{L"fit", L"a.png", L"--save-frame", L"f.png"},
         "fit --save-frame is for a camera's frame: give --camera",
         usage::kFit},
        {{L"key", L"--camera", L"--skip", L"601"},
         "key --skip: N is \"601\"; give the frames to skip as a whole number from 0 to 600",
         usage::kKey},
        {{L"key", L"--camera", L"--skip", L"-1"}, "key --skip: N is \"-1\"", usage::kKey},
        {{L"fit", L"--camera", L"--skip"}, "fit --skip: N is missing", usage::kFit},
        {{L"key", L"--camera", L"--skip", L"1", L"--skip", L"1"}, "key: --skip is given twice", usage::kKey},
        {{L"key", L"--camera", L"--save-frame"},
         "key --save-frame needs the name of the PNG file",
         usage::kKey},
        {{L"fit", L"--camera", L"--save-frame", L"--set"},
         "but \"--set\" follows it (a file of that name can be given as .\\--set)",
         usage::kFit},
        {{L"fit", L"--camera", L"--save-frame", L"a", L"--save-frame", L"b"},
         "fit: --save-frame is given twice",
         usage::kFit},
        {{L"key", L"--skip", L"3"}, "key needs the picture to check, or --camera", usage::kKey},
    };
    for (const auto& c : cases) {
        const ArgumentsResult result = Parse(c.words);
        EXPECT_FALSE(result.command.has_value()) << c.problem;
        EXPECT_NE(result.usageError.find(c.problem), std::string::npos) << result.usageError;
        EXPECT_NE(result.usageError.find("\nusage: " + std::string(c.usageLine)), std::string::npos)
            << result.usageError;
    }
}

TEST(CtlKeyArguments, KeyWaitsForTheDeviceOnlyWithoutARangeAndFitOnlyWithSet) {
    // The counts are milliseconds: the help text checked below gives the same waits as 0.5 s and
    // 1.5 s.
    EXPECT_EQ(LeastDuration(KeyOf(L"a.png")).count(), 500);
    // The bounds are left at their defaults because only the presence of a range decides, not its
    // values.
    EXPECT_EQ(LeastDuration(KeyOf(L"a.png", settings::ChromaKeyBounds{})).count(), 0);
    EXPECT_EQ(LeastDuration(FitOf(L"a.png")).count(), 0);
    EXPECT_EQ(LeastDuration(FitOf(L"a.png", {}, 1.0, 4, true)).count(), 1500);
    // Giving a subject rectangle adds no wait as long as --set is absent.
    EXPECT_EQ(LeastDuration(FitOf(L"a.png", {}, 1.0, 4, false, false, {PictureRect{0, 0, 1, 1}})).count(), 0);
    const std::string help = HelpText();
    // Ties the help to the durations above, so that neither can change alone. The last text
    // contains a line break and its indentation, so wrapping the help differently also fails here.
    for (const std::string_view said :
         {usage::kKey, usage::kFit, std::string_view("range (at least 0.5 s)"),
          std::string_view("--set writes it as set chroma\n      does (at least 1.5 s)")}) {
        EXPECT_NE(help.find(said), std::string::npos) << said;
    }
}

TEST(CtlKeyOutput, KeyAndFitSayWhatTheyFound) {
    KeyShown key;
    key.picture = PictureShown{L"C:\\shots\\studio.png", 4, 2};
    key.range = settings::ChromaKeyBounds{{173, 42, 26}, {173, 42, 26}};
    key.rangeFromDevice = true;
    key.keyedPixels = 1;
    key.mask = L"mask.png";
    EXPECT_EQ(FormatKey(key, false),
              "picture.file: C:\\shots\\studio.png\npicture.width: 4\npicture.height: 2\n"
              "chroma.bottom.y: 173\nchroma.bottom.cb: 42\nchroma.bottom.cr: 26\n"
              "chroma.top.y: 173\nchroma.top.cb: 42\nchroma.top.cr: 26\n"
              "key.range: device\nkey.pixels: 8\nkey.keyed: 1\nkey.share: 12.50 %\nkey.mask: mask.png\n");
    key.mask.clear();
    key.rangeFromDevice = false;
    key.picture.file = L"a\x1b[2J.png";
    const std::string json = FormatKey(key, true);
    EXPECT_EQ(json.rfind("{\n  \"output_version\": 1,\n  \"picture\": {", 0), 0u) << json;
    // A share is a JSON number, as the pixel counts are.
    EXPECT_NE(json.find("\"keyed\": 1,\n    \"share\": 12.5\n"), std::string::npos) << json;
    EXPECT_NE(json.find("\"file\": \"a\\u001b[2J.png\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"range\": \"given\""), std::string::npos) << json;
    EXPECT_EQ(json.find("mask"), std::string::npos) << json;
    EXPECT_EQ(FormatKey(key, false).find('\x1b'), std::string::npos);

    FitShown fit;
    fit.picture = PictureShown{L"studio.png", 4, 2};
    fit.rects = {PictureRect{0, 0, 2, 1}};
    fit.options = settings::FitOptions{0.0, 4};
    fit.fit.outcome = settings::FitOutcome::Fitted;
    fit.fit.backdropPixels = 2;
    fit.fit.backdropKeyed = 2;
    fit.fit.range = settings::ChromaKeyBounds{{59, 38, 22}, {177, 106, 244}};
    EXPECT_EQ(FormatFit(fit, false),
              "picture.file: studio.png\npicture.width: 4\npicture.height: 2\n"
              "selection.x: 0\nselection.y: 0\nselection.width: 2\nselection.height: 1\nselection.pixels: 2\n"
              "selection.keyed: 2\nselection.share: 100 %\n"
              "fit.trim_percent: 0.0\nfit.margin: 4\n"
              "chroma.bottom.y: 59\nchroma.bottom.cb: 38\nchroma.bottom.cr: 22\n"
              "chroma.top.y: 177\nchroma.top.cb: 106\nchroma.top.cr: 244\n");
    fit.set = FitShown::Set::NotWritten;
    EXPECT_NE(FormatFit(fit, true).find("\"set\": \"not written\"\n}\n"), std::string::npos)
        << FormatFit(fit, true);

    // Several backdrop rectangles and a subject: both shares, and whether a box separates them.
    fit.set = FitShown::Set::NotAsked;
    fit.rects = {PictureRect{0, 0, 1, 2}, PictureRect{3, 0, 1, 2}};
    fit.keeps = {PictureRect{1, 0, 2, 2}};
    fit.options.holesPercent = 12.5;
    fit.fit.backdropPixels = 4;
    fit.fit.backdropKeyed = 3;
    fit.fit.subjectPixels = 4;
    fit.fit.subjectKeyed = 0;
    fit.fit.separable = false;
    const std::string plain = FormatFit(fit, false);
    EXPECT_NE(
        plain.find("selection.rectangles: [[0,0,1,2],[3,0,1,2]]\nselection.pixels: 4\nselection.keyed: 3\n"
                   "selection.share: 75.00 %\n"
                   "subject.x: 1\nsubject.y: 0\nsubject.width: 2\nsubject.height: 2\nsubject.pixels: 4\n"
                   "subject.keyed: 0\nsubject.share: 0 %\nsubject.separable: false\n"
                   "fit.trim_percent: 0.0\nfit.margin: 4\nfit.holes_percent: 12.5\n"),
        std::string::npos)
        << plain;
    const std::string fitJson = FormatFit(fit, true);
    EXPECT_EQ(fitJson.rfind("{\n  \"output_version\": 1,\n", 0), 0u) << fitJson;
    EXPECT_NE(fitJson.find("\"keyed\": 3,\n    \"share\": 75.0\n"), std::string::npos) << fitJson;
    EXPECT_NE(fitJson.find("\"keyed\": 0,\n    \"share\": 0.0,\n    \"separable\": false"), std::string::npos)
        << fitJson;
    EXPECT_NE(fitJson.find("\"holes_percent\": 12.5"), std::string::npos) << fitJson;
}

TEST(CtlKeyOutput, ACamerasFrameIsNamedByItsCameraAndItsNumber) {
    KeyShown key;
    key.picture = PictureShown{{}, 1920, 1080, L"USB Camera", 6, L"frame.png"};
    key.keyedPixels = 2073600;
    EXPECT_EQ(FormatKey(key, false)
                  .rfind("picture.camera: USB Camera\npicture.frame: 6\npicture.saved: "
                         "frame.png\npicture.width: 1920\n"
                         "picture.height: 1080\nchroma.bottom.y: ",
                         0),
              0u)
        << FormatKey(key, false);
    key.picture.saved.clear();
    const std::string json = FormatKey(key, true);
    EXPECT_NE(
        json.find("\"picture\": {\n    \"camera\": \"USB Camera\",\n    \"frame\": 6,\n    \"width\": 1920,"),
        std::string::npos)
        << json;
    EXPECT_EQ(json.find("\"file\""), std::string::npos) << json;
}

TEST(CtlCameraOutput, ListsEachCameraWithItsPathAndWhetherItIsTheDevices) {
    const std::vector<CameraShown> cameras{
        {L"USB Camera", L"\\\\?\\usb#vid_046d&pid_0825&mi_00#6&1&0&0000#{65e8773d}\\global", false},
        {L"QRT48-LMX7", L"\\\\?\\usb#vid_3e1f&pid_6c2b&mi_02#7&2&0&0002#{65e8773d}\\global", true},
        {L"Virtual\x1b[2J", L"", false},
    };
    EXPECT_EQ(FormatCameras(cameras, false),
              "cameras: 3\n"
              "camera.1.name: USB Camera\n"
              "camera.1.path: \\\\?\\usb#vid_046d&pid_0825&mi_00#6&1&0&0000#{65e8773d}\\global\n"
              "camera.1.device: false\n"
              "camera.2.name: QRT48-LMX7\n"
              "camera.2.path: \\\\?\\usb#vid_3e1f&pid_6c2b&mi_02#7&2&0&0002#{65e8773d}\\global\n"
              "camera.2.device: true\n"
              "camera.3.name: Virtual\\u001b[2J\n"
              "camera.3.path: \n"
              "camera.3.device: false\n");
    const std::string json = FormatCameras(cameras, true);
    EXPECT_NE(json.find("\"name\": \"QRT48-LMX7\",\n      \"path\": \"\\\\\\\\?\\\\usb#vid_3e1f"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"device\": true"), std::string::npos) << json;
    EXPECT_NE(json.find("\"Virtual\\u001b[2J\""), std::string::npos) << json;
    EXPECT_EQ(FormatCameras({}, false), "cameras: 0\n");
    EXPECT_EQ(FormatCameras({}, true), "{\n  \"output_version\": 1,\n  \"cameras\": []\n}\n");
}

}  // namespace
}  // namespace cli
