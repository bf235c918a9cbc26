#pragma once
// The test-play variable viewer (F9): a modal, paged listing of the numeric
// variables, string variables, system values and system strings with their
// names from the System DB.
#include <cstdint>
#include <string>
#include <vector>

struct VariableViewerSection {
  std::string heading;
  std::vector<std::string> entries;
};

// The four sections with their entry lines, as the viewer lists them.
std::vector<VariableViewerSection> BuildVariableViewerSections();

// The entries the page bar counts in all: the data counts of the System DB
// types the sections list (a missing type counts -1).
int32_t CountVariableViewerEntries();

// The filled part of the page bar in screen x: from the entries shown before
// this page to those shown so far, of total. total 0 or less fills nothing.
struct PageBarSpan {
  int32_t left = 0;
  int32_t right = 0;
};
PageBarSpan ComputePageBarSpan(int32_t first, int32_t last, int32_t total);

// The page bar along the bottom of the screen.
void DrawPageBar(int32_t first, int32_t last, int32_t total);

// Does nothing outside test play. resetOffset starts at the left edge (the
// F9 key); the viewer keeps its horizontal offset between its own re-runs.
void ShowVariableViewer(bool resetOffset);
