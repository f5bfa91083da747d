// What the message detail page hands its page template, and the file names
// of a message's pictures, as plain text work (no web engine needed).
//
// Every text goes into the template's script calls as a JSON string
// literal that is also safe inside script (no quote, backslash, line
// separator or "</" can end it), and HTML-escaped, since the template
// puts it into its markup; the body's line breaks become "<br>" after the
// escaping, the only markup the texts carry.
//
// Picture names come from the server (message IDs, remote names) or from
// the page (a tapped picture's path); they name files in home/tmp of the
// caches folder, so only names of [A-Za-z0-9_-], 1 to 64 characters, (plus
// an extension) are used: anything else is refused with a log line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace messages {

// function('<literal of the escaped text>') as the template's call, e.g.
// addtitle("...").
std::string TemplateCall(std::string_view function, std::string_view text);
// The body for "addtext": escaped, then CR LF and LF as "<br>".
std::string BodyMarkup(std::string_view content);
// addtext("<literal of the body's markup>").
std::string BodyCall(std::string_view content);
// The template's address in the caches folder for the skin.
std::string MessageTemplatePath(const std::string& cachesFolder, bool blackSkin);

// Whether a name is 1 to 64 of [A-Za-z0-9_-].
bool IsPlainPictureName(std::string_view name);
// Whether a remote picture name is a plain name, with or without one
// extension of 1 to 8 letters and digits ("msgpic0.png").
bool IsPlainRemotePictureName(std::string_view name);
// The file name (without ".png") of picture index of a message: the
// message ID and the index in decimal; nothing (and a log line) when that
// is not a plain name.
std::optional<std::string> PictureFileName(std::string_view messageID, size_t index);
// The script call that adds a picture of that file name to the page: its
// path from the template's folder and, since a page reads no file outside
// its own folder, its bytes as a "data:image/png;base64," address (none
// when there are no bytes).
std::string AddImageCall(std::string_view fileName, std::string_view bytes);

// The picture file a template's "js-frame" request asks to show: command
// "Get_Ret", a JSON array of four or more elements in part 4 whose first
// element's "gntype" is a path; its last piece must be a plain name with
// ".png" (else a log line). Nothing for any other request.
std::optional<std::string> TappedPictureFile(std::string_view url);

}  // namespace messages
