#pragma once

class KXComFeedDetailViewHtmlBodyCell;

// What the HTML post body cell tells the screen that shows it. Every operation is optional.
class KXComHtmlBodyCellDelegate {
public:
    virtual ~KXComHtmlBodyCellDelegate() = default;
    // The cell's page has loaded and been measured: the layout model holds the row's new
    // height, so the table should lay its rows out again.
    virtual void KXComHtmlBodyCellDidFinishLoad(KXComFeedDetailViewHtmlBodyCell&) {}
};
