// The first start of an installed program: the data home is prepared from the template the
// package installs (platform/DataHomeTemplate.h), and the lighting-design program's stand-in
// gets its home there, as scripts/run prepares both for a development build. The entry point
// calls it before InitApplication opens the log in the data home.
#pragma once

#include <filesystem>
#include <functional>

namespace fendrel::app {

// Runs the template's copy and returns when it is done: the program runs it on a thread of its
// own behind a splash (FirstStartSplash.h); without one it runs where it is called.
using TFirstStartCopyRunner = std::function<void(const std::function<void()> &copy)>;

// Prepares home from templ when home does not exist yet (or is an empty folder); an empty
// templ (a development build) or a home with anything in it leaves everything as it is. After
// a copy: when the registry names no stand-in home ("App Paths" key of the lighting-design
// program, user hive then machine hive), home/DIALux is written into the user hive; the named
// home gets its Project/ and Furniture/Zelvoro/ folders; one notice line (the log's first
// lines) says what was prepared. False when the copy failed: the message naming the folder
// and the reason has been shown (and written to stderr, as there is no log to hold it).
// runCopy is called only when there is a copy to make (home missing or empty).
bool PrepareFirstStart(const std::filesystem::path &home, const std::filesystem::path &templ,
                       const TFirstStartCopyRunner &runCopy = {});

} // namespace fendrel::app
