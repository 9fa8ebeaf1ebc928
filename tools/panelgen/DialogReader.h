// Reading dialogs and their control statements from a script.
#ifndef ZQ_PANELGEN_DIALOGREADER_H
#define ZQ_PANELGEN_DIALOGREADER_H

#include <cstdint>
#include <string>
#include <vector>

class ControlDef;
class DialogDef;
class FileNames;
class MacroTable;
class ScriptLines;
class ScriptTokens;
class Stream;
class String;

/// The script reader: one dialog at a time from an open script file, one
/// control statement at a time inside its BEGIN ... END block, and the
/// conversions that derive the generated names. Invalid statements are
/// reported on standard output and dropped; reading goes on with the next
/// line.
class DialogReader {
public:
    /// Reads the next dialog of `script` (a script prepared by `ScriptText`)
    /// into `dialog` (a fresh one), up to the END of its control block; 1
    /// when one was read, 0 at the end of the input. A dialog is a DIALOG or
    /// DIALOGEX block, named by the word before the keyword (a number n gives
    /// the class Dialogn); other blocks are passed over. A dialog cut off by
    /// the end of the input is reported and gives 0. Prints the dialog line
    /// when its control block begins. Repeated member names are made unique
    /// by a number (pIdcStatic, pIdcStatic2, ...) in statement order. With
    /// `lines`, messages give the script's line numbers; with `names`, the
    /// dialog's files are settled there before its dialog line is printed,
    /// and a dialog that `names` refuses is passed over whole and answered
    /// with `convert` cleared.
    static int readDialog(DialogDef& dialog, Stream& script, ScriptLines* lines = nullptr,
                          FileNames* names = nullptr, MacroTable* macros = nullptr);
    /// Reads the next control statement from `tokens`: a new control owned
    /// by the caller, with `status` 1 (valid) or -1 (invalid, its message
    /// already begun on standard output), or null when the control block
    /// ends (at END, which is left to be read again, or at the end of input).
    /// A statement that begins with a word that is no statement keyword (or
    /// with a brace) is no control statement: it is passed over whole, up to
    /// its line end with the braces it holds (and a braced block on the lines
    /// after it), with a warning naming `dialogName` and its line (0 without
    /// `lines`).
    static ControlDef* readControl(ScriptTokens& tokens, const char* dialogName = "",
                                   ScriptLines* lines = nullptr);
    /// Appends to `into` the class name of each dialog of `script` (a
    /// prepared script), in script order, without reading its controls and
    /// without any output; the script is read from its start and left at its
    /// end.
    static void listClasses(Stream& script, std::vector<std::string>& into,
                            MacroTable* macros = nullptr);

    /// IDD_ABOUT_BOX gives IddAboutBox: underscores dropped, the character
    /// after each and the first one kept, other capitals lowered; at most
    /// 49 characters. Replaces the text of `into`.
    static void camelName(const char* text, String& into);
    /// Lowered and cut to eight characters, dropping vowels from the end
    /// (never the first character) while the text is too long: IddAboutBox
    /// gives iddabtbx. Replaces the text of `into`.
    static void shortFileName(const char* text, String& into);
    /// "st", "nd", "rd" for n ending in 1, 2, 3 (11 included), else "th".
    static const char* ordinalSuffix(uint32_t n);

private:
    static void nameDialog(DialogDef& dialog, const char* name, bool numeric);
    /// The class of a dialog named `name`: `camelName`, or for a number n
    /// "Dialogn".
    static void dialogClass(const char* name, bool numeric, String& into);
    static void makeNamesUnique(DialogDef& dialog);
    /// A quoted text into `into`, two double quotes standing for one; 0 when
    /// no quote follows.
    static int readQuoted(ScriptTokens& tokens, String& into);
    /// A quoted text and its comma; with `nameAllowed` a number or a word
    /// stands for the text too.
    static int readText(ControlDef& control, bool classMode, bool nameAllowed = false);
    static int readId(ControlDef& control);
    static int readNumber(ControlDef& control, int16_t& into);
    static int readRectangle(ControlDef& control);
    static void readStyles(ControlDef& control);
    static int32_t readTyped(ControlDef& control, int keyword);
    static int32_t readControlStatement(ControlDef& control);
    static int32_t readIcon(ControlDef& control);
    static int32_t reject(ControlDef& control);
};

#endif
