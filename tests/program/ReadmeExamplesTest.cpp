// The qrt48ctl examples of the README and of its pages in docs/, run as
// written from the repository's root (a copy of its example pictures) against
// the emulated device, its camera plugged in as devsim plug --camera plugs it:
// each "> qrt48ctl ..." line of a code block, in its page's order, must end
// with exit code 0 and print the lines that follow it, where "..." stands for
// any lines. Each page starts from the device as it starts, in a folder of its
// own, so that no page's examples depend on another's.
// And the reference page, docs/qrt48ctl.md, shows what qrt48ctl --help does.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "TestSupport.h"
#include "framework/Utf8ToWide.h"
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

// A page as the tests have it, beside them in test-readme\.
struct Page {
    std::string name;  // "README.md", "docs/qrt48ctl.md"
    std::string text;
};

std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::filesystem::path PagesFolder() {
    return std::filesystem::path(ExeFolder()) / L"test-readme";
}

// The README, then the pages of docs/ by name.
std::vector<Page> Pages() {
    std::vector<Page> pages;
    const std::filesystem::path folder = PagesFolder();
    if (std::filesystem::is_regular_file(folder / L"README.md")) {
        pages.push_back({"README.md", FileText(folder / L"README.md")});
    }
    std::vector<std::filesystem::path> docs;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder / L"docs", error)) {
        if (entry.path().extension() == L".md") {
            docs.push_back(entry.path());
        }
    }
    std::sort(docs.begin(), docs.end());
    for (const std::filesystem::path& doc : docs) {
        pages.push_back({"docs/" + doc.filename().string(), FileText(doc)});
    }
    return pages;
}

std::vector<Example> Examples(const std::string& page) {
    std::vector<Example> examples;
    bool inBlock = false;
    bool inExample = false;  // the lines so far follow an example's command
    for (const std::string& line : Lines(page)) {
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

// The repository's root, as far as the examples use it.
void MakeExampleRoot(const std::wstring& root) {
    std::wstring pictures = root;
    for (const wchar_t* folder : {L"\\tests", L"\\program", L"\\pictures"}) {
        pictures += folder;
        ASSERT_TRUE(::CreateDirectoryW(pictures.c_str(), nullptr));
    }
    for (const wchar_t* picture : {L"studio.png", L"studio-shadow.png"}) {
        ASSERT_TRUE(::CopyFileW((ExeFolder() + L"\\test-pictures\\" + picture).c_str(),
                                (pictures + L"\\" + picture).c_str(), TRUE));
    }
}

ProcessRun RunQrt48ctl(const std::string& arguments, const std::wstring& folder) {
    return RunProcess({.exe = ExeFolder() + L"\\qrt48ctl.exe",
                       .arguments = fw::WideFromUtf8(arguments),
                       .workingFolder = folder,
                       .out = Output::Captured,
                       .err = Output::Captured},
                      60000);
}

TEST(ReadmeExamples, EveryQrt48ctlExampleRunsAsWritten) {
    const std::vector<Page> pages = Pages();
    ASSERT_FALSE(pages.empty()) << "the README is not beside the tests";
    ASSERT_EQ(pages.front().name, "README.md") << "the README is not beside the tests";
    ASSERT_GE(pages.size(), 2u) << "the pages of docs/ are not beside the tests";
    std::size_t examplesRun = 0;

    const RegisteredCamera camera;
    ASSERT_EQ(camera.Failure(), L"");
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::vector<Example> examples = Examples(pages[p].text);
        if (examples.empty()) {
            continue;
        }
        SCOPED_TRACE(pages[p].name);
        const TempFolder root(L"qrt48_readme_examples_" + std::to_wstring(p));
        MakeExampleRoot(root.Path());
        SetDevice();
        for (const Example& example : examples) {
            SCOPED_TRACE("qrt48ctl " + example.arguments);
            const ProcessRun run = RunQrt48ctl(example.arguments, root.Path());
            EXPECT_TRUE(ExitedWith(run, 0));
            EXPECT_EQ(run.err, "");
            EXPECT_TRUE(Matches(example.output, 0, Lines(run.out), 0)) << "printed:\n"
                                                                       << run.out << "the page shows:\n"
                                                                       << Joined(example.output);
        }
        examplesRun += examples.size();
    }
    EXPECT_GE(examplesRun, 8u) << "the pages' examples were not found";
}

// A usage line with its runs of spaces made one, as a page may wrap it.
std::string OneSpaced(const std::string& text) {
    std::string spaced;
    for (const char c : text) {
        if (c != ' ' || (!spaced.empty() && spaced.back() != ' ')) {
            spaced += c;
        }
    }
    while (!spaced.empty() && spaced.back() == ' ') {
        spaced.pop_back();
    }
    return spaced;
}

// The usage lines of qrt48ctl --help: each "  qrt48ctl ..." line, up to the
// least duration beside it, with the lines that continue it (indented past
// the command's name).
std::vector<std::string> HelpUsages(const std::string& help) {
    std::vector<std::string> usages;
    for (const std::string& line : Lines(help)) {
        if (line.starts_with("  qrt48ctl ")) {
            const std::string usage = line.substr(2);
            usages.push_back(usage.substr(0, usage.find("  ")));
        } else if (!usages.empty() && line.starts_with(std::string(8, ' ')) &&
                   line[line.find_first_not_of(' ')] == '[') {
            usages.back() += line;
        }
    }
    for (std::string& usage : usages) {
        usage = OneSpaced(usage);
    }
    return usages;
}

// The usage lines of the page's SYNOPSIS: its code block's lines from each
// "qrt48ctl ..." to the next.
std::set<std::string> SynopsisUsages(const std::string& page) {
    std::vector<std::string> usages;
    bool inSynopsis = false;
    bool inBlock = false;
    for (const std::string& line : Lines(page)) {
        if (line.starts_with("## ")) {
            inSynopsis = line == "## SYNOPSIS";
        } else if (inSynopsis && line.starts_with("```")) {
            inBlock = !inBlock;
        } else if (inSynopsis && inBlock && line.starts_with("qrt48ctl ")) {
            usages.push_back(line);
        } else if (inSynopsis && inBlock && line.starts_with(" ") && !usages.empty()) {
            usages.back() += line;
        }
    }
    std::set<std::string> spaced;
    for (const std::string& usage : usages) {
        spaced.insert(OneSpaced(usage));
    }
    return spaced;
}

// The commands that the page's COMMANDS section has a "### NAME" of.
std::set<std::string> CommandSections(const std::string& page) {
    std::set<std::string> commands;
    bool inCommands = false;
    for (const std::string& line : Lines(page)) {
        if (line.starts_with("## ")) {
            inCommands = line == "## COMMANDS";
        } else if (inCommands && line.starts_with("### ")) {
            commands.insert(line.substr(4));
        }
    }
    return commands;
}

TEST(ReadmeExamples, TheReferencePageShowsEveryUsageOfTheHelp) {
    const std::string page = FileText(PagesFolder() / L"docs" / L"qrt48ctl.md");
    ASSERT_NE(page, "") << "docs/qrt48ctl.md is not beside the tests";
    const TempFolder folder(L"qrt48_reference_page");
    const ProcessRun run = RunQrt48ctl("--help", folder.Path());
    ASSERT_TRUE(ExitedWith(run, 0));
    const std::vector<std::string> usages = HelpUsages(run.out);
    ASSERT_GE(usages.size(), 10u) << "the help's usage lines were not found:\n" << run.out;

    const std::set<std::string> synopsis = SynopsisUsages(page);
    const std::set<std::string> sections = CommandSections(page);
    for (const std::string& usage : usages) {
        SCOPED_TRACE(usage);
        EXPECT_TRUE(synopsis.contains(usage)) << "the page's SYNOPSIS does not show it";
        const std::string command = usage.substr(std::string_view("qrt48ctl ").size());
        EXPECT_TRUE(sections.contains(command.substr(0, command.find(' '))))
            << "the page's COMMANDS has no section of its command";
    }
}

}  // namespace
