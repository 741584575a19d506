// Fonts loaded from files for the run.
#include "app/Unit1.h"

void TForm1::ReleaseLoadedFonts()
{
    ListEnCours->Clear();
    ListInstal->Clear();
    ListNonInstal->Clear();
}
