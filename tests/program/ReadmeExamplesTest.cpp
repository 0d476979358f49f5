// The README's qrt48ctl examples, run as written from the repository's root
// (a copy of its example pictures) against the emulated device as it starts,
// its camera plugged in as devsim plug --camera plugs it:
// each "> qrt48ctl ..." line of a code block, in the README's order, must end
// with exit code 0 and print the lines that follow it, where "..." stands for
// any lines.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "TestSupport.h"
#include "framework/Utf8Text.h"
#include "harness/ChildProcess.h"

using namespace testing_support;

namespace {

struct Example {
    std::string arguments;            // after "qrt48ctl "
    std::vector<std::string> output;  // the lines shown after it
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<Example> Examples(const std::string& readme) {
    std::vector<Example> examples;
    bool inBlock = false;
    bool inExample = false;  // the lines so far follow an example's command
    for (const std::string& line : Lines(readme)) {
        if (line.starts_with("```")) {
            inBlock = !inBlock;
            inExample = false;
        } else if (inBlock && line.starts_with("> ")) {
            inExample = line.starts_with("> qrt48ctl ");
            if (inExample) {
                examples.push_back({line.substr(std::string_view("> qrt48ctl ").size()), {}});
            }
        } else if (inBlock && inExample) {
            examples.back().output.push_back(line);
        }
    }
    return examples;
}

// Whether `actual` from line `a` on is `expected` from line `e` on.
bool Matches(const std::vector<std::string>& expected, std::size_t e, const std::vector<std::string>& actual,
             std::size_t a) {
    if (e == expected.size()) {
        return a == actual.size();
    }
    if (expected[e] == "...") {
        for (std::size_t skipped = a; skipped <= actual.size(); ++skipped) {
            if (Matches(expected, e + 1, actual, skipped)) {
                return true;
            }
        }
        return false;
    }
    return a < actual.size() && actual[a] == expected[e] && Matches(expected, e + 1, actual, a + 1);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(ReadmeExamples, EveryQrt48ctlExampleRunsAsWritten) {
    std::ifstream file((ExeFolder() + L"\\test-readme\\README.md").c_str(), std::ios::binary);
    ASSERT_TRUE(file) << "the README is not beside the tests";
    const std::string readme{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::vector<Example> examples = Examples(readme);
    ASSERT_GE(examples.size(), 8u) << "the README's examples were not found";

    // The repository's root, as far as the examples use it.
    const TempFolder root(L"qrt48_readme_examples");
    std::wstring pictures = root.Path();
    for (const wchar_t* folder : {L"\\tests", L"\\program", L"\\pictures"}) {
        pictures += folder;
        ASSERT_TRUE(::CreateDirectoryW(pictures.c_str(), nullptr));
    }
    for (const wchar_t* picture : {L"studio.png", L"studio-shadow.png"}) {
        ASSERT_TRUE(::CopyFileW((ExeFolder() + L"\\test-pictures\\" + picture).c_str(),
                                (pictures + L"\\" + picture).c_str(), TRUE));
    }

    SetDevice();
    const RegisteredCamera camera;
    ASSERT_EQ(camera.Failure(), L"");
    for (const Example& example : examples) {
        SCOPED_TRACE("qrt48ctl " + example.arguments);
        const ProcessRun run = RunProcess({.exe = ExeFolder() + L"\\qrt48ctl.exe",
                                           .arguments = fw::WideFromUtf8(example.arguments),
                                           .workingFolder = root.Path(),
                                           .out = Output::Captured,
                                           .err = Output::Captured},
                                          60000);
        EXPECT_TRUE(ExitedWith(run, 0));
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(Matches(example.output, 0, Lines(run.out), 0)) << "printed:\n"
                                                                   << run.out << "the README shows:\n"
                                                                   << Joined(example.output);
    }
}

}  // namespace
