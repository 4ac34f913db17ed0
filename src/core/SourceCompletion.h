// The completion of a fragment source before it is compiled: a mainImage program gets the
// declarations and the main it leaves out. The plugin's preparation and the build-time shader
// check both complete sources here, so that what is checked is what the plugin compiles.
#pragma once

#include <string>

struct CompletedSource {
  std::string text;
  // Lines put before the source's first line; 0 when the source is used as it is.
  int linesBefore;
  // The line of text on which the appended main begins; 0 when no main was appended. It is the
  // source's last line too when the source does not end with a newline.
  int mainFirstLine;
};

// A source that declares "uniform float time;" is complete and returned unchanged. Any other
// gets the mainImage convention's declarations and inputColour's before it, and a main after it
// when it defines mainImage.
CompletedSource CompleteFragmentSource(const std::string& source);
