.pragma library

// The cookbook editors' rule for product and group names: not empty, not only blanks,
// at least one letter or digit, and a name the catalogue takes (`catalogue` is the menu
// manager, whose editNameAccepted() knows what its file can hold).
function hasLetterOrDigit(text) {
    for (var i = 0; i < text.length; ++i) {
        var c = text.charAt(i)
        if (/[0-9]/.test(c) || c.toLowerCase() !== c.toUpperCase())
            return true
    }
    return false
}

function nameValid(text, catalogue) {
    return text.trim() !== "" && hasLetterOrDigit(text) && catalogue.editNameAccepted(text)
}
