.pragma library

// The access rules of the two settings pagers. A code is compared as typed, as a whole
// text; nothing here logs what was typed or what is stored. `codes` is the settings store.

// The level a code grants on a page of the settings pager, 0 for none. The customer codes
// count on the Utilities page only, and a service or manager code that matches as well
// takes their place.
function settingsLevel(typed, itemName, codes) {
    if (typed === "")
        return 0
    var level = 0
    if (itemName === "UtilitiesPanel") {
        if (typed === codes.passwdKwoKIvO)
            level = 6
        else if (typed === codes.passwdKwoAccess)
            level = 5
    }
    if (typed === codes.passwdL3)
        level = 3
    else if (typed === codes.passwdL2)
        level = 2
    else if (typed === codes.passwdL1)
        level = 1
    return level
}

function settingsUnlocks(level, lockLevel) {
    return lockLevel > 0 && level > 0 && level >= lockLevel
}

// Whether the updates pager takes a code for a page with this lock level.
function updatesAccepts(typed, lockLevel, codes) {
    if (typed === "")
        return false
    if (typed === codes.passwdL3)
        return true
    if (typed === codes.passwdL2)
        return lockLevel === 1 || lockLevel === 2
    return typed === codes.passwdL1 && lockLevel === 1
}

// The level the updates pager reports for a code it took: the level-4 code only
// classifies a code that was accepted as one of the others.
function updatesLevel(typed, codes) {
    if (typed === codes.passwdL4)
        return 4
    if (typed === codes.passwdL3)
        return 3
    if (typed === codes.passwdL2)
        return 2
    return 1
}
