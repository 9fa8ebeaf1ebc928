// Reading dialogs and their control statements from a script.
#ifndef ZQ_PANELGEN_DIALOGREADER_H
#define ZQ_PANELGEN_DIALOGREADER_H

#include <cstdint>

class ControlDef;
class DialogDef;
class Stream;
class String;
class TokenStream;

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
    /// by a number (pIdcStatic, pIdcStatic2, ...) in statement order.
    static int readDialog(DialogDef& dialog, Stream& script);
    /// Reads the next control statement from `tokens`: a new control owned
    /// by the caller, with `status` 1 (valid) or -1 (invalid, its message
    /// already begun on standard output), or null when the control block
    /// ends (at END, which is left to be read again, or at the end of input).
    static ControlDef* readControl(TokenStream& tokens);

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
    static void makeNamesUnique(DialogDef& dialog);
    /// A quoted text into `into`, two double quotes standing for one; 0 when
    /// no quote follows.
    static int readQuoted(TokenStream& tokens, String& into);
    static int readText(ControlDef& control, bool classMode);
    static int readId(ControlDef& control);
    static int readNumber(ControlDef& control, int16_t& into);
    static int readRectangle(ControlDef& control);
    static void readStyles(ControlDef& control);
    static int32_t readTyped(ControlDef& control, int keyword);
    static int32_t readControlStatement(ControlDef& control);
    static int32_t reject(ControlDef& control);
};

#endif
