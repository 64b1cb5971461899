// Links that come from catalogue data (banners and the like) are opened only when they lead to
// a web page: absolute http or https URLs, or site paths beginning with "/", which are taken
// relative to the maker's site. Anything else is logged and ignored.
.pragma library

function webUrl(link, origin) {
    var text = String(link === undefined || link === null ? "" : link).trim()
    if (text === "")
        return ""
    if (text.charAt(0) === "/" && text.charAt(1) !== "/")
        return origin + text
    if (/^https?:\/\/[^\/?#]+/i.test(text))
        return text
    console.warn("Link ignored, not a web address: " + text)
    return ""
}
