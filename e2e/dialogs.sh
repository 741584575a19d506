# Opens every dialog of the two windows as a person would and closes it: the page set-up (cancelled, then
# OK), the printer set-up (cancelled, then OK, which prints the sample to a PDF file), the colour dialogs,
# the font search's and "Charge un texte"'s open dialogs, the save dialog, which saves the sample as RTF, and
# the sample window's open dialog, which loads that file again. After each, the program must have written
# nothing on its standard error.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

# Qt proposes to print into a PDF file in the home folder, or in the current one when it lies inside.
HOME=$(mktemp -d)
export HOME
start_program "$1" "$2" "$HOME"

# no_errors_after WHAT: fails when the program has written on its standard error by now.
no_errors_after() {
    [ ! -s "$program_errors" ] || fail "the program wrote on its standard error after $1"
}

# through_dialog X Y TITLE_REGEX KEY: clicks at that screen point, waits for the dialog, presses KEY in it
# and waits for it to close.
through_dialog() {
    xdotool windowfocus --sync "$main_window" 2>/dev/null || true
    click_at "$1" "$2"
    answer_box "$3" "$4" || fail "no dialog titled $3 opened"
    wait_for_no_window "$3" || fail "the dialog titled $3 did not close"
}

# The upper action bar: the page set-up, then the printer set-up, after the font search.
read -r page_setup_x page_setup_y <<<"$(control_point ActionToolBar2 312 12)"
read -r print_setup_x print_setup_y <<<"$(control_point ActionToolBar2 512 12)"

through_dialog "$page_setup_x" "$page_setup_y" '^Mise en page$' Escape
no_errors_after "the page set-up, cancelled"
through_dialog "$page_setup_x" "$page_setup_y" '^Mise en page$' Return
no_errors_after "the page set-up, with OK"

through_dialog "$print_setup_x" "$print_setup_y" '^Imprimer$' Escape
no_errors_after "the printer set-up, cancelled"
through_dialog "$print_setup_x" "$print_setup_y" '^Imprimer$' Return
wait_until test -s "$HOME/print.pdf" || fail "the sample was not printed to $HOME/print.pdf"
no_errors_after "printing the sample"

# "C&ouleur Text     ", the first item of the lower action bar.
read -r x y <<<"$(control_point ActionToolBar1 50 12)"
through_dialog "$x" "$y" '^Sélectionner une couleur$' Escape
no_errors_after "the colour dialog"

read -r x y <<<"$(control_point ActionToolBar2 102 12)"
through_dialog "$x" "$y" '^Ouvrir' Escape
no_errors_after "the font search's open dialog"

read -r x y <<<"$(control_point SpeedButton1 57 12)"
through_dialog "$x" "$y" '^Ouvrir' Escape
no_errors_after "the open dialog of \"Charge un texte\""

# "Sauvegarder l'Exemple au format RTF", the first item of the saving menu.
xdotool windowfocus --sync "$main_window" 2>/dev/null || true
below=$(look_at ToolButton1Menu)
click_control ToolButton1 95 11
wait_until shows_other_than ToolButton1Menu "$below" || fail "the saving menu did not open"
xdotool key Down Return
fill_file_dialog '^Enregistrer' "$HOME/exemple.rtf" || fail "the save dialog did not open"
wait_until test -s "$HOME/exemple.rtf" || fail "the sample was not saved"
no_errors_after "saving the sample"

# The sample window, shown by the saving, and its colour dialogs and open dialog.
sample=$(wait_for_window '^Vous pouvez sauvegarder cet exemple') || fail "the sample window is not shown"
eval "$(xdotool getwindowgeometry --shell "$sample")"
for item in "125 Couleur Text" "215 Couleur Fond"; do
    xdotool windowfocus --sync "$sample" 2>/dev/null || true
    click_at $((X + ${item%% *})) $((Y + 12))
    answer_box '^Sélectionner une couleur$' Escape || fail "\"${item#* }\" of the sample window opened no dialog"
    wait_for_no_window '^Sélectionner une couleur$' || fail "the colour dialog did not close"
    no_errors_after "the sample window's \"${item#* }\""
done
# "Ouvrir" loads the sample saved above; a warning on RTF files and the closing message follow.
xdotool windowfocus --sync "$sample" 2>/dev/null || true
click_at $((X + 665)) $((Y + 12))
fill_file_dialog '^Ouvrir' "$HOME/exemple.rtf" || fail "\"Ouvrir\" of the sample window opened no dialog"
for message in "the warning on RTF files" "the closing message"; do
    box=$(wait_for_window '^Glyvarin$') || fail "$message did not come"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    wait_until has_focus "$box" || fail "$message did not take the keyboard"
    xdotool key Return
    wait_until sh -c "! xdotool search --onlyvisible --name '^Glyvarin\$' | grep -qx $box" || fail "$message did not close"
done
no_errors_after "loading the sample saved as RTF"

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: the page set-up, the printer set-up and printing to PDF, the colour, open and save dialogs of both" \
    "windows, nothing on standard error"
