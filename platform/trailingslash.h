#pragma once

// The one place that adds or strips the "/" at the end of a folder path, for text (QString) and
// native (QByteArray) paths alike. Header only, so the platform layer can use it too.
#include <QByteArray>
#include <QString>

namespace quillmere {

// Appends "/" unless the path already ends in one.
template <typename Path>
Path withTrailingSlash(const Path &folder)
{
    if (folder.endsWith('/'))
        return folder;
    Path result = folder;
    result.append('/');
    return result;
}

// Drops every "/" at the end, but the root "/" stays itself.
template <typename Path>
Path withoutTrailingSlashes(Path folder)
{
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    return folder;
}

// Drops one "/" at the end, but the root "/" stays itself: what a folder-list entry keeps of the
// path the user gave ("/a//" stays "/a/", so the list shows what was typed, less one separator).
template <typename Path>
Path withoutOneTrailingSlash(Path folder)
{
    if (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    return folder;
}

} // namespace quillmere
