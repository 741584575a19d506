#pragma once

class TRichEdit;

// The rich-text control the windows' targets fill, made once: as large as the sample window's text, in its
// font, shown on the offscreen screen.
TRichEdit& SampleControl();

// What the program does with its text in the end, at once: lays it out whole, as Qt does in the background,
// and paints its first page. A finding where the layout says a size no text has.
void LayOutWholeAndPaint(TRichEdit& sample);
