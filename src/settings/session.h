// SPDX-License-Identifier: MIT
// Everything the main window owns for the whole run of the program: the settings record,
// the tables, the box texts, and the windows and files the commands work through.
#pragma once

#include "platform/files.h"
#include "platform/window_interfaces.h"
#include "settings/settings.h"

namespace kerumo {

class AnalysisObserver;

struct Session {
  Settings settings;
  Tables tables;
  MainBoxes boxes;

  MainWindow* window = nullptr;
  CreatedFilesWindow* createdFiles = nullptr;
  ListingWindow* listing = nullptr;
  FileSystem* fs = &RealFileSystem();
  FileTable files;
  // Watches every accepted line of a run (the toolpath collector, the command line's rows).
  AnalysisObserver* observer = nullptr;
  // The mode of the run under way (kModeTime to kModeSplit), -1 between runs; kept by the
  // analyser.
  int runningMode = -1;
  // A listing run is under way: its questions and report belong over the listing window.
  bool ListingRunning() const { return runningMode == kModeListing; }

  // Starts like the main window's load step.
  void Initialise(const PlatformDefaults& defaults = DefaultPlatformValues()) {
    InitialiseSettingsAndTables(settings, tables, boxes, defaults);
  }
  int Message(const std::string& text, int style) {
    return window->ShowMessageBox(text, style, kTitle);
  }
  std::string& Log() { return tables.SymbolTable[kSymLog]; }

  // The abort signal of a run: an empty Text2(10). Whoever stops the run empties it before
  // showing why, and the caller looks at it after the call.
  bool AbortWith(const std::string& text) {
    MarkAborted();
    Message(text, kStyleFault);
    return false;
  }
  void MarkAborted() { boxes.Text2[10].clear(); }
  bool Aborted() const { return boxes.Text2[10].empty(); }
};

}  // namespace kerumo
