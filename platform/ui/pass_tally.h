// What the view trees do while nothing happens. A tally counts, while it is
// open, every layout a view makes of its subviews and every drawing it
// makes of its content, by the view's class. A screen at rest does neither:
// each layout or drawing pass it asks for ends after a pass or two, and a
// view that marks itself (or another) again on every pass keeps the main
// thread busy for as long as it shows. RunPassesToRest finds such a view.
#pragma once

#include <map>
#include <string>

namespace ui {

class View;

class PassTally {
public:
    // Counts from now until it is destroyed; an inner tally counts for the
    // outer one too.
    PassTally();
    ~PassTally();
    PassTally(const PassTally&) = delete;
    PassTally& operator=(const PassTally&) = delete;

    int layouts() const { return m_layouts; }
    int draws() const { return m_draws; }
    // The class names of the views laid out and drawn, with how often.
    const std::map<std::string, int>& laidOut() const { return m_laidOut; }
    const std::map<std::string, int>& drawn() const { return m_drawn; }

    // For the view tree.
    static void NoteLayout(const View& view);
    static void NoteDraw(const View& view);

private:
    PassTally* m_outer;
    int m_layouts = 0;
    int m_draws = 0;
    std::map<std::string, int> m_laidOut;
    std::map<std::string, int> m_drawn;
};

// How the view trees came to rest.
struct RestReport {
    bool atRest = true;
    // The passes run until none was asked for (or the bound).
    int passes = 0;
    // What the last pass run laid out and drew, by class, and in words
    // ("ZavNoticeTextView x8"; "nothing").
    std::map<std::string, int> laidOut;
    std::map<std::string, int> drawn;
    std::string Describe() const;
};

// More passes than this in a row, each asked for by the one before, and
// the tree is not coming to rest.
inline constexpr int kRestPasses = 8;

// Runs the layout and drawing passes the hosts ask for, one after another
// and nothing else of the main run loop (no input, answers or timers), the
// marked views drawing as for a painter, until no pass is asked for; not
// at rest when one still is after maxPasses.
RestReport RunPassesToRest(int maxPasses = kRestPasses);

}  // namespace ui
