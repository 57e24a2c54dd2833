.pragma library

// Text that comes from outside (product names, file names, cabinet names) joined into rich
// text must not be read as markup.
function escapeHtml(s) {
    if (s === null || s === undefined)
        return ""
    return String(s).replace(/&/g, "&amp;")
                    .replace(/</g, "&lt;")
                    .replace(/>/g, "&gt;")
                    .replace(/"/g, "&quot;")
                    .replace(/'/g, "&#39;")
}
