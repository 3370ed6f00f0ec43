#pragma once
// What the search windows need of the frame besides its editor windows (IEditorHost).

namespace korvane {

class TfrmSearchResults;

class ISearchHost {
 public:
  virtual ~ISearchHost() = default;
  // Takes the results window in as a child window when it is new, and brings it to the
  // front (restored when minimised).
  virtual void ShowSearchResults(TfrmSearchResults* window) = 0;
};

}  // namespace korvane
