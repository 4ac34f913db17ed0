// The completion of a fragment source before it is compiled: a mainImage program gets the
// declarations and the main it leaves out. The plugin's preparation and the build-time shader
// check both complete sources here, so that what is checked is what the plugin compiles.
#pragma once

#include <string>

struct CompletedSource {
  std::string text;
  // Lines added before the source's lines (after its #version line where it leads with one); 0
  // when the source is used as it is.
  int linesBefore;
  // The line of text on which the appended main begins; 0 when no main was appended. It is the
  // source's last line too when the source does not end with a newline.
  int mainFirstLine;
  // The source's lines kept ahead of the added ones: up to its own #version line; 0 without one.
  int linesKeptFirst = 0;
};

// A source that declares "uniform float time;" is complete and returned unchanged. Any other
// gets the mainImage convention's declarations and inputColour's before it (after its own
// #version line, when it has one), and a main after it when it defines mainImage. Shader sites'
// newer names are declared only where the text uses them, and a text that needs newer GLSL
// than 1.10 and names no version gets "#version 130" first: a text of today's convention is
// completed as it always was.
CompletedSource CompleteFragmentSource(const std::string& source);

// The lowest GLSL version the completed text of a mainImage program needs: 130 when it samples
// with texture(), textureLod() or texelFetch(), which GLSL 1.10 lacks; 110 otherwise.
int NeededGlslVersion(const std::string& source);
