// Tag values of a dialog and the expansion of its header and source templates.
#ifndef ZQ_PANELGEN_TEMPLATEEXPANDER_H
#define ZQ_PANELGEN_TEMPLATEEXPANDER_H

class DialogDef;

/// Fills the tags of a read dialog and writes its header and source. A tag
/// is a name between two backquotes. The template of each file is the file
/// itself when it exists (so that what the user wrote outside the generated
/// regions survives), otherwise dlgtmpl.h or dlgtmpl.cpp in the current
/// directory.
class TemplateExpander {
public:
    /// Groups the controls, builds the tag values, writes the header and, if
    /// that worked, the source. A dialog without a name, or whose files
    /// would be the templates, is reported and gets no files. Returns 1 when
    /// both files were written (or were already as they would be written),
    /// else 0.
    static int processDialog(DialogDef& dialog);
    /// Builds the seven tag values (classes, dialog, controls, file,
    /// includes, source, args) and registers them in the dialog's `tags`.
    /// The generated regions are framed so that they remain tags themselves.
    static void buildTagValues(DialogDef& dialog);
    /// Expands the template for `extension` ("h" or "cpp") into the file
    /// `fileBase`.`extension`; 1 on success. On failure prints "Cannot open
    /// `%s'", "No tags in file `%s'" or, when the output could not be
    /// written whole, "Cannot write `%s'", and leaves the output as it was.
    static int expandTemplate(DialogDef& dialog, const char* extension);
    /// Outputs that could not be created or written since the last reset.
    static unsigned failedOutputs;
};

#endif
