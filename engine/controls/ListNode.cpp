/*
 * Shows a list of items in a grid of elements cloned from the template's "Element" node, and keeps
 * the selection, the first shown item and a scroll bar in step with them. Items live in items_
 * with their texts, images, template name, enabled and checked flags; element i of the ghost
 * container shows item topItem_ + i (wrapped in a circular list), and updateElements copies that
 * item's columns into the element's "Text" and "Image" children. applyTemplate finds the parts,
 * layoutElements clones and places the elements, and scrollTo, selectItem, showSelection and
 * updateSlider keep the top item, selection, focus look and bar consistent. Keys, the wheel, the
 * slider and the prev and next buttons all move the view through scrollTo; presses on elements and
 * their check boxes post the list's selection, press and check events.
 */
#include "engine/controls/ListNode.h"
#include "engine/controls/SliderNode.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/PropertyDataCompound.h"
#include "engine/core/PropertySet.h"
#include "engine/visual/PropertyDataVisual.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"
#include <algorithm>
#include <string>

namespace engine {

namespace {

// Every table accessor below assumes its owner is a ListNode; the cast is not checked.
ListNode& listOf(PropertyTableOwner& o) { return static_cast<ListNode&>(o); }
CountedRef<IPropertyData> intValue(int32_t v) { return CountedRef<IPropertyData>(makeIntProperty(v)); }
CountedRef<IPropertyData> boolValue(bool v) { return CountedRef<IPropertyData>(makeBoolProperty(v)); }

// Setting the selection through the table also scrolls the item into view.
void setSelectedEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    listOf(o).selectItem(intFromProperty(v), true);
}
CountedRef<IPropertyData> getSelectedEntry(PropertyTableOwner& o) { return intValue(listOf(o).getSelectedItem()); }
void setTopEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) { listOf(o).scrollTo(intFromProperty(v)); }
CountedRef<IPropertyData> getTopEntry(PropertyTableOwner& o) { return intValue(listOf(o).getTopItem()); }
void setCircularEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    listOf(o).setCircular(boolFromProperty(v));
}
CountedRef<IPropertyData> getCircularEntry(PropertyTableOwner& o) { return boolValue(listOf(o).isCircular()); }
void setOrientationEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    listOf(o).setOrientation(intFromProperty(v));
}
CountedRef<IPropertyData> getOrientationEntry(PropertyTableOwner& o) { return intValue(listOf(o).getOrientation()); }
void setSelectWhileEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    listOf(o).setSelectWhileListingOn(boolFromProperty(v));
}
CountedRef<IPropertyData> getSelectWhileEntry(PropertyTableOwner& o) {
    return boolValue(listOf(o).isSelectWhileListingOn());
}
// A value that is not a wide-string array clears every item, as an empty array would.
void setStringsEntry(PropertyTableOwner& o, const CountedRef<IPropertyData>& v) {
    const auto* strings = dynamic_cast<const CPropertyDataStringWArray*>(v.get());
    listOf(o).setStrings(strings ? strings->value : array<stringw>());
}
CountedRef<IPropertyData> getStringsEntry(PropertyTableOwner& o) {
    return CountedRef<IPropertyData>(new CPropertyDataStringWArray(listOf(o).getStrings()));
}

NameId nameOf(const char* text) { return makeNameId(text); }

// Sets a value through the node's property table, when it has that entry.
void setByName(BaseNode* node, const char* name, const CountedRef<IPropertyData>& value) {
    const PropertyTable& table = node->getPropertyTable();
    const int32_t index = table.indexOf(name);
    if (index >= 0) table.set(*node, index, value);
}

// Returns an empty reference when the node's table has no entry of that name.
CountedRef<IPropertyData> getByName(BaseNode* node, const char* name) {
    const PropertyTable& table = node->getPropertyTable();
    const int32_t index = table.indexOf(name);
    return index >= 0 ? table.get(*node, index) : CountedRef<IPropertyData>();
}

// Whole division rounded up, for positive divisors.
int32_t divideUp(int32_t a, int32_t b) { return b > 0 ? (a + b - 1) / b : 0; }

}  // namespace

// The base is built with mostDerived false, and the node is linked to its parent only at the end,
// once the container exists.
ListNode::ListNode(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : ControlNode(context, parent, manager, false) {
    setFocusOnHover(true);
    // A real child, so it is drawn and routed like one, then marked a ghost
    // so that it is neither written to scene files nor cloned with the list.
    container_ = CountedRef<BaseNode>(new BaseNode(context, this, manager, true));
    container_->setName(nameOf("ListElements"));
    container_->setGhost(true);
    linkToParent(parent, mostDerived);
}

// The references into the template and the items are dropped here, before the base destructor
// runs.
ListNode::~ListNode() {
    elementTemplate_.reset();
    prevButton_.reset();
    nextButton_.reset();
    slider_.reset();
    items_.clear();
}

// Extends the control's map; each handler checks for a null event, since the dynamic_cast gives
// null for a mismatched type.
const EventMap<ListNode>& ListNode::getEventMap() {
    static const EventMap<ListNode> map(
        ControlNode::getEventMap(),
        {
            {EventId::NodePressPreviewEvent,
             [](ListNode& n, Event* e) { return n.onPressPreview(dynamic_cast<NodePressPreviewEvent*>(e)); }},
            {EventId::NodePressedEvent,
             [](ListNode& n, Event* e) { return n.onPressed(dynamic_cast<NodePressedEvent*>(e)); }},
            {EventId::NodeHoveredEvent,
             [](ListNode& n, Event* e) { return n.onHovered(dynamic_cast<NodeHoveredEvent*>(e)); }},
            {EventId::ValueChangedEvent,
             [](ListNode& n, Event* e) { return n.onValueChanged(dynamic_cast<ValueChangedEvent*>(e)); }},
            {EventId::MouseWheelEvent,
             [](ListNode& n, Event* e) { return n.onMouseWheel(dynamic_cast<MouseWheelEvent*>(e)); }},
        });
    return map;
}

const PropertyTable& ListNode::classPropertyTable() {
    // Built once: the control's entries come first, then the list's six.
    static const PropertyTable table = [] {
        PropertyTable t;
        appendPropertyTable(t, ControlNode::classPropertyTable());
        t.add("SelectedItem", &setSelectedEntry, &getSelectedEntry);
        t.add("TopItem", &setTopEntry, &getTopEntry);
        t.add("Circular", &setCircularEntry, &getCircularEntry);
        t.add("Orientation", &setOrientationEntry, &getOrientationEntry);
        t.add("IsSelectWhileListingOn", &setSelectWhileEntry, &getSelectWhileEntry);
        t.add("Strings", &setStringsEntry, &getStringsEntry);
        return t;
    }();
    return table;
}

const PropertyTable& ListNode::getPropertyTable() const { return classPropertyTable(); }

// ---- Items -------------------------------------------------------------------------------

void ListNode::setItemCount(int32_t count) {
    // A negative count is taken as zero; scrollTo then clamps the top item and the selection to
    // the new count and refreshes the elements.
    count = std::max(count, 0);
    items_.resize(static_cast<size_t>(count));
    scrollTo(topItem_);
}

// Only stores the text: the elements show it after the next updateElements. Missing columns are
// filled with empty strings, so column 2 on an item with one text adds two.
void ListNode::setItemText(int32_t item, int32_t column, const stringw& text) {
    if (item < 0 || item >= getItemCount() || column < 0) return;
    array<stringw>& texts = items_[static_cast<size_t>(item)].texts;
    while (texts.size() <= static_cast<uint32_t>(column)) texts.push_back(stringw());
    texts[static_cast<uint32_t>(column)] = text;
}

// The item's image array grows to reach the column; the texture is held by a shared counted
// reference.
void ListNode::setItemImage(int32_t item, int32_t column, AtlasTextureContent* texture) {
    if (item < 0 || item >= getItemCount() || column < 0) return;
    auto& images = items_[static_cast<size_t>(item)].images;
    if (images.size() <= static_cast<size_t>(column)) images.resize(static_cast<size_t>(column) + 1);
    images[static_cast<size_t>(column)] = CountedRef<AtlasTextureContent>::share(texture);
}

void ListNode::setItemTemplate(int32_t item, NameId templateName) {
    if (item >= 0 && item < getItemCount()) items_[static_cast<size_t>(item)].templateName = templateName;
}

void ListNode::setItemEnabled(int32_t item, bool enabled) {
    if (item >= 0 && item < getItemCount()) items_[static_cast<size_t>(item)].enabled = enabled;
}

void ListNode::setItemChecked(int32_t item, bool checked) {
    if (item >= 0 && item < getItemCount()) items_[static_cast<size_t>(item)].checked = checked;
}

void ListNode::setItemData(int32_t item, RefCounted* data) {
    if (item >= 0 && item < getItemCount())
        items_[static_cast<size_t>(item)].userData = CountedRef<RefCounted>::share(data);
}

const ListItem* ListNode::getItem(int32_t item) const {
    return item >= 0 && item < getItemCount() ? &items_[static_cast<size_t>(item)] : nullptr;
}

bool ListNode::isItemEnabled(int32_t item) const {
    const ListItem* found = getItem(item);
    return found && found->enabled;
}

bool ListNode::isItemChecked(int32_t item) const {
    const ListItem* found = getItem(item);
    return found && found->checked;
}

RefCounted* ListNode::getItemData(int32_t item) const {
    const ListItem* found = getItem(item);
    return found ? found->userData.get() : nullptr;
}

// Sets only each item's first text; the other columns, images and flags of the items that remain
// are kept, and items past the new size are dropped.
void ListNode::setStrings(const array<stringw>& strings) {
    items_.resize(strings.size());
    for (uint32_t i = 0; i < strings.size(); ++i) {
        array<stringw>& texts = items_[i].texts;
        if (texts.empty()) texts.push_back(stringw());
        texts[0] = strings[i];
    }
    updateElements();
}

// The first column of each item, an empty string for an item without texts.
array<stringw> ListNode::getStrings() const {
    array<stringw> out;
    for (const ListItem& item : items_) out.push_back(item.texts.empty() ? stringw() : item.texts[0]);
    return out;
}

// ---- Index rules ----------------------------------------------------------------------

int32_t ListNode::clampIndex(int32_t a) const {
    const int32_t n = getItemCount();
    if (n == 0) return 0;
    if (a >= 0 && a < n) return a;
    if (a >= n) return circular_ ? a % n : n - 1;
    if (!circular_) return 0;
    // -a computed in 64 bits: the negation of the smallest int does not fit.
    const int32_t remainder = static_cast<int32_t>((-static_cast<int64_t>(a)) % n);
    return remainder == 0 ? 0 : n - remainder;
}

// Fields are items per line, lines visible, lines in all. Orientation 0 is one column (one item
// per line, rows_ lines shown), 1 one row, 2 columns of rows_ items, 3 rows of columns_ items;
// with 10 items in orientation 3 and 3 columns, total is 4.
ListNode::LineCounts ListNode::getLineCounts() const {
    LineCounts counts{1, rows_, 0};
    switch (orientation_) {
        case 1: counts = {1, columns_, 0}; break;
        case 2: counts = {rows_, columns_, 0}; break;
        case 3: counts = {columns_, rows_, 0}; break;
        default: break;
    }
    counts.total = divideUp(getItemCount(), counts.perLine);
    return counts;
}

// One scroll step is one line: a whole column in orientation 2, a whole row in 3, and one item in
// the single-line orientations.
int32_t ListNode::scrollStep() const {
    if (orientation_ == 2) return rows_;
    if (orientation_ == 3) return columns_;
    return 1;
}

// A circular list accepts any index, wrapped. Otherwise the top is at most the first item of the
// last page: with 10 items, 3 per line and 2 visible lines, total 4 and the limit is (4 - 2) * 3 =
// 6.
int32_t ListNode::clampTopItem(int32_t a) const {
    if (circular_) return clampIndex(a);
    if (items_.empty() || rows_ * columns_ <= 0 || a < 0) return 0;
    const LineCounts c = getLineCounts();
    return std::min(a, std::max((c.total - c.visible) * c.perLine, 0));
}

// Gives the element showing item a, or an index outside 0..m-1 (callers check the range). Without
// wrap it is a - top. With wrap, n = 10, m = 4, top = 8 gives r = 2: item 9 is element 1, item 1
// is element 4 - 2 + 1 = 3, item 5 is -1.
int32_t ListNode::elementIndexOfItem(int32_t a) const {
    const int32_t n = getItemCount();
    if (n == 0) return -1;
    const int32_t m = getElementCount();
    const int32_t top = topItem_;
    if (top + m < n) return a - top;
    const int32_t r = (top + m) % n;
    if (a >= top && a < n) return a - top;
    if (a >= 0 && a < r) return m - r + a;
    return -1;
}

// ---- Elements --------------------------------------------------------------------------

BaseNode* ListNode::getElement(int32_t index) const {
    return index >= 0 ? container_->getChild(static_cast<uint32_t>(index)) : nullptr;
}

// Only direct children of the container count, so a node inside an element, such as its check box,
// gives -1.
int32_t ListNode::elementIndexOf(const BaseNode* node) const {
    if (!node) return -1;
    for (uint32_t i = 0; i < container_->getChildCount(); ++i) {
        if (container_->getChild(i) == node) return static_cast<int32_t>(i);
    }
    return -1;
}

vector3df ListNode::getElementPosition(int32_t element) const {
    BaseNode* node = getElement(element);
    return node ? node->getPosition() : vector3df(0.0f, 0.0f, 0.0f);
}

// Counts how many template cells fit in the list's bounds, rounding down: bounds 300 by 100 and a
// cell 100 by 40 give 3 columns and 2 rows. Without a template the old counts stay, kept within
// 1..kMaxLines.
void ListNode::updateGridSize() {
    if (elementTemplate_) {
        const vector3df& own = getBounds();
        const vector3df& cell = elementTemplate_->getBounds();
        // A template without width or height fits once, not infinitely. The
        // count is capped before it becomes an int: a huge or infinite size
        // has no int, and every line of the grid is a copy of the element.
        const auto fitting = [](float size, float step) {
            if (!(step > 0.0f)) return 1;
            const double count = static_cast<double>(size) / static_cast<double>(step);
            if (!(count >= 1.0)) return 1;
            return static_cast<int32_t>(std::min(count, static_cast<double>(kMaxLines)));
        };
        columns_ = fitting(own.X, cell.X);
        rows_ = fitting(own.Y, cell.Y);
    }
    columns_ = std::clamp(columns_, 1, kMaxLines);
    rows_ = std::clamp(rows_, 1, kMaxLines);
}

// Rebuilds every element: the old ones are removed and rows_ * columns_ new clones of the template
// are made, named "Element0", "Element1" and so on.
void ListNode::layoutElements() {
    updateGridSize();
    container_->removeAllChildren();
    if (!elementTemplate_) return;
    // A counted reference keeps the template alive while the clones are made.
    CountedRef<BaseNode> source = elementTemplate_;
    const int32_t count = rows_ * columns_;
    for (int32_t i = 0; i < count; ++i) {
        BaseNode* element = source->clone(container_.get(), getManager());
        if (!element) continue;
        // A clone that did not end up in the container is released and left out.
        if (element->getParent() != container_.get()) {
            element->release();
            continue;
        }
        element->setName(makeNameId(("Element" + std::to_string(i)).c_str()));
    }
    const float w = source->getBounds().X;
    const float h = source->getBounds().Y;
    const auto place = [this](int32_t index, float x, float y) {
        if (BaseNode* element = getElement(index)) {
            element->setPosition(vector3df(x, y, element->getPosition().Z));
            element->setVisible(true);
        }
    };
    // Orientation 2 numbers elements down each column (index r + c * rows_), orientation 3 across
    // each row (index c + r * columns_): with 3 columns, element 4 of orientation 3 sits at (w,
    // h). The depth Z of each element is kept.
    switch (orientation_) {
        case 0:
            for (int32_t i = 0; i < rows_; ++i) place(i, 0.0f, static_cast<float>(i) * h);
            break;
        case 1:
            for (int32_t i = 0; i < columns_; ++i) place(i, static_cast<float>(i) * w, 0.0f);
            break;
        case 2:
            for (int32_t c = 0; c < columns_; ++c)
                for (int32_t r = 0; r < rows_; ++r)
                    place(r + c * rows_, static_cast<float>(c) * w, static_cast<float>(r) * h);
            break;
        default:
            for (int32_t r = 0; r < rows_; ++r)
                for (int32_t c = 0; c < columns_; ++c)
                    place(c + r * columns_, static_cast<float>(c) * w, static_cast<float>(r) * h);
            break;
    }
}

void ListNode::updateElements() {
    // Keeps the list alive through the child updates below.
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    const int32_t n = getItemCount();
    const int32_t m = getElementCount();
    const NameId checkBoxName = nameOf("CheckBox");
    for (int32_t i = 0; i < m; ++i) {
        CountedRef<BaseNode> element = CountedRef<BaseNode>::share(getElement(i));
        if (!element) continue;
        // Past the end an element wraps only in a circular list with more items than elements:
        // with 10 items, 4 elements and top 8, elements 2 and 3 show items 0 and 1; otherwise it
        // is hidden.
        int32_t c = topItem_ + i;
        if (c >= n) {
            if (circular_ && n > m) {
                c %= n;
            } else {
                element->setVisible(false);
                continue;
            }
        }
        const ListItem& item = items_[static_cast<size_t>(c)];
        element->setVisible(true);
        ControlNode* control = nodeCast<ControlNode>(element.get());
        // An item without a template keeps the look the element was cloned
        // with, and an unchanged name is not applied again on every scroll.
        if (control && item.templateName != kNoName && control->getTemplateName() != item.templateName)
            control->setTemplateName(item.templateName);
        // The t-th "Text" child recorded by applyTemplate shows column t; an item with fewer
        // columns leaves it empty, as the image loop does with a null texture.
        for (size_t t = 0; t < textChildIndexes_.size(); ++t) {
            if (auto* text = nodeCast<TextNode>(element->getChild(textChildIndexes_[t])))
                text->setText(t < item.texts.size() ? item.texts[static_cast<uint32_t>(t)] : stringw());
        }
        for (size_t k = 0; k < imageChildIndexes_.size(); ++k) {
            if (auto* sprite = nodeCast<SpriteNode>(element->getChild(imageChildIndexes_[k])))
                sprite->setAtlasTexture(k < item.images.size() ? item.images[k].get() : nullptr);
        }
        if (control) control->setEnabled(item.enabled);
        // The check box is the element's child named "CheckBox" of the check-box type; it is set
        // through its table.
        BaseNode* box = element->findChild(checkBoxName, 1);
        if (box && box->isOfType(kCheckBoxTypeId)) setByName(box, "IsChecked", boolValue(item.checked));
    }
    showSelection();
    updateSlider();
}

void ListNode::showSelection() {
    // focusLookElement_ records the element the list gave the focus look, so it can be taken back
    // when the selection moves.
    const int32_t selected = elementIndexOfItem(selectedItem_);
    const int32_t count = getElementCount();
    // A control that shows more keeps its look: a disabled item its disabled
    // look (it must not look available), a hovered one its hover look.
    const auto ownLook = [](ControlNode* control) { return control && (!control->isEnabled() || control->isHovered()); };
    if (focusLookElement_ >= 0 && focusLookElement_ < count && focusLookElement_ != selected) {
        // An element given the look without taking the focus has no loss of
        // focus to take it back: without this two rows would look selected.
        BaseNode* element = getElement(focusLookElement_);
        ControlNode* control = nodeCast<ControlNode>(element);
        if (element && !ownLook(control) && !(control && control->isFocused()))
            element->enterSubtreeState(controlStateNames().killFocus, &controlStateTransition);
    }
    focusLookElement_ = -1;
    // Nothing more when the selected item is scrolled out of view.
    if (selected < 0 || selected >= count) return;
    // The selected item's element shows the focus, the list's own or not.
    BaseNode* element = getElement(selected);
    if (!element || !element->isVisible() || ownLook(nodeCast<ControlNode>(element))) return;
    element->enterSubtreeState(controlStateNames().focus, &controlStateTransition);
    focusLookElement_ = selected;
}

void ListNode::updateSlider() {
    // With no slider in the template there is nothing to update.
    if (!slider_) return;
    const LineCounts c = getLineCounts();
    CountedRef<ControlNode> slider = slider_;
    // A list whose lines all show (an empty one too) has nothing to scroll: a
    // bar there would offer a thumb that moves nothing.
    slider->setVisible(c.visible > 0 && c.perLine > 0 && c.total > c.visible);
    // The values below divide by perLine and are meaningless for an empty grid, so nothing is set
    // then. With 10 items, one per line and 4 visible, the range is 0..10, the page 4, and top 6
    // gives the value 6.
    if (c.visible == 0 || c.perLine == 0 || c.total == 0) return;
    setByName(slider.get(), "MinValue", CountedRef<IPropertyData>(makeFloatProperty(0.0f)));
    setByName(slider.get(), "MaxValue", CountedRef<IPropertyData>(makeFloatProperty(static_cast<float>(c.total))));
    setByName(slider.get(), "Value",
              CountedRef<IPropertyData>(makeFloatProperty(static_cast<float>(topItem_ / c.perLine))));
    // The engine's slider has no table entry for its page size: it is set directly.
    const float pageSize = static_cast<float>(c.visible);
    if (auto* real = dynamic_cast<SliderNode*>(slider.get()))
        real->setPageSize(pageSize);
    else
        setByName(slider.get(), "PageSize", CountedRef<IPropertyData>(makeFloatProperty(pageSize)));
}

// ---- Selection and scrolling -------------------------------------------------------------

void ListNode::selectItem(int32_t a, bool scrollIntoView) {
    // Keeps the list alive while focus changes and posting run.
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    const int32_t old = selectedItem_;
    // selectedItem_ is set before any scroll, so the scrollTo below calls selectItem again with no
    // change: that nested call only moves focus, and the event is posted once, here.
    selectedItem_ = clampIndex(a);
    const int32_t e = elementIndexOfItem(selectedItem_);
    if (e >= 0 && e < getElementCount()) {
        if (isFocused()) {
            // The element of the item itself; an index outside the items would
            // name an element that shows another item.
            ControlNode* element = nodeCast<ControlNode>(getElement(e));
            if (element && !element->isFocused()) element->setFocused(true);
        }
    } else {
        // An item out of view leaves no element with the focus.
        if (ControlNode* focused = nodeCast<ControlNode>(getFocusedChild())) focused->setFocused(false);
        if (scrollIntoView) scrollTo(selectedItem_);
    }
    if (selectedItem_ != old) {
        showSelection();
        CountedRef<ListSelectionChangedEvent> event(new ListSelectionChangedEvent(this, selectedItem_));
        post(event.get());
    }
}

void ListNode::scrollTo(int32_t a) {
    // Clamps the top item; when every item fits in the elements the view always starts at 0.
    topItem_ = clampTopItem(a);
    if (getElementCount() >= getItemCount()) topItem_ = 0;
    updateElements();
    // Re-clamps the selection to the current items (after setItemCount shrinks 5 items to 3, item
    // 4 becomes 2, or 1 in a circular list) and moves focus to its element.
    selectItem(selectedItem_, false);
    updateSlider();
}

void ListNode::setOrientation(int32_t orientation) {
    // An orientation outside 0..3 becomes 0; the elements are cloned and placed again for it.
    orientation_ = orientation >= 0 && orientation <= 3 ? orientation : 0;
    layoutElements();
}

// ---- Template ---------------------------------------------------------------------------------

void ListNode::applyTemplate() {
    // Without a manager no template is applied and the parts stay as they are.
    if (!getManager()) return;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    ControlNode::applyTemplate();
    elementTemplate_.reset();
    prevButton_.reset();
    nextButton_.reset();
    slider_.reset();
    textChildIndexes_.clear();
    imageChildIndexes_.clear();
    // The parts are looked up by name with depth 1 under the template root; the slider is taken
    // only when it is of the slider type.
    if (ControlNode* root = getTemplateRoot()) {
        elementTemplate_ = CountedRef<BaseNode>::share(root->findChild(nameOf("Element"), 1));
        prevButton_ = CountedRef<BaseNode>::share(root->findChild(nameOf("PrevButton"), 1));
        nextButton_ = CountedRef<BaseNode>::share(root->findChild(nameOf("NextButton"), 1));
        BaseNode* slider = root->findChild(nameOf("Slider"), 1);
        if (slider && slider->isOfType(kSliderTypeId)) slider_ = CountedRef<ControlNode>::share(static_cast<ControlNode*>(slider));
    }
    if (elementTemplate_) {
        // The template element itself is hidden: only its clones show items.
        elementTemplate_->setVisible(false);
        const NameId text = nameOf("Text");
        const NameId image = nameOf("Image");
        // Child indexes are kept in child order, so the n-th "Text" (or "Image") child shows
        // column n of every item.
        for (uint32_t i = 0; i < elementTemplate_->getChildCount(); ++i) {
            BaseNode* child = elementTemplate_->getChild(i);
            if (child->getName() == text && nodeCast<TextNode>(child)) textChildIndexes_.push_back(i);
            if (child->getName() == image && nodeCast<SpriteNode>(child)) imageChildIndexes_.push_back(i);
        }
    }
    layoutElements();
    updateElements();
}

// Reselects the current item and scrolls it into view, which moves the focus to its element when
// the list has it.
void ListNode::focusDefault() { selectItem(selectedItem_, true); }

// ---- Events ----------------------------------------------------------------------------------

bool ListNode::onEvent31(KeyDownEvent* event) {
    if (!event) return false;
    int32_t move = 0;
    const int32_t key = event->getKey();
    // In orientation 2 Left and Right jump a whole column (rows_ items) and Up and Down one item;
    // in orientation 3 Up and Down jump a whole row. Other keys, and moves the list cannot make,
    // go to the control.
    switch (orientation_) {
        case 0: move = key == KeyCode::Up ? -1 : key == KeyCode::Down ? 1 : 0; break;
        case 1: move = key == KeyCode::Left ? -1 : key == KeyCode::Right ? 1 : 0; break;
        case 2:
            move = key == KeyCode::Left    ? -rows_
                   : key == KeyCode::Right ? rows_
                   : key == KeyCode::Up    ? -1
                   : key == KeyCode::Down  ? 1
                                           : 0;
            break;
        default:
            move = key == KeyCode::Left    ? -1
                   : key == KeyCode::Right ? 1
                   : key == KeyCode::Up    ? -columns_
                   : key == KeyCode::Down  ? columns_
                                           : 0;
            break;
    }
    if (move != 0 && moveSelectionByKey(move)) return true;
    return ControlNode::onEvent31(event);
}

bool ListNode::moveSelectionByKey(int32_t move) {
    const int32_t n = getItemCount();
    const int32_t m = getElementCount();
    if (n == 0 || m == 0) return false;
    const LineCounts lines = getLineCounts();
    if (lines.perLine <= 0 || lines.visible <= 0) return false;
    int32_t target = selectedItem_;
    const int32_t element = elementIndexOfItem(selectedItem_);
    const bool inView = element >= 0 && element < m;
    if (!inView) {
        // The wheel or the bar scrolled the selection away: the keys go on
        // from the rows shown, at the edge the move enters from, rather
        // than bring the old rows back.
        const int32_t first = std::clamp(topItem_, 0, n - 1);
        // With top 5, 4 elements and 10 items, Down starts at item 5 and Up at item min(9, 10) - 1
        // = 8.
        target = move > 0 ? first : std::min(first + m, n) - 1;
    } else {
        // The keys stop at either end, also in a circular list, as the wheel does.
        const int64_t next = static_cast<int64_t>(selectedItem_) + move;
        // At an end the key is refused, so it falls through to the control's handling.
        if (next < 0 || next >= n) return false;
        target = static_cast<int32_t>(next);
        if (target == selectedItem_) return false;
    }
    // Keeps the list alive through scrolling and selecting.
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    // The view moves only as far as the new row needs, never past the last page.
    const int32_t line = target / lines.perLine;
    const int32_t topLine = topItem_ / lines.perLine;
    int32_t top = topItem_;
    if (line < topLine) top = line * lines.perLine;
    if (line >= topLine + lines.visible) top = (line - lines.visible + 1) * lines.perLine;
    top = std::clamp(top, 0, lastTopItem());
    if (top != topItem_ || !inView) scrollTo(top);
    selectItem(target, false);
    return true;
}

bool ListNode::onPressPreview(NodePressPreviewEvent* event) {
    // Claims presses on the list's own elements only.
    return event && elementIndexOf(event->getNode()) >= 0;
}

bool ListNode::onPressed(NodePressedEvent* event) {
    if (!event || !event->getNode()) return false;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    BaseNode* node = event->getNode();
    const int32_t old = selectedItem_;
    bool handled = false;
    // The buttons scroll one step; with selection while listing on, the new top item is selected
    // too.
    if (node == prevButton_.get() || node == nextButton_.get()) {
        const int32_t step = scrollStep();
        const int32_t a = clampTopItem(node == prevButton_.get() ? topItem_ - step : topItem_ + step);
        scrollTo(a);
        if (selectWhileListing_) selectItem(a, false);
        handled = true;
    } else if (const int32_t i = elementIndexOf(node); i >= 0) {
        // With no items clampIndex gives 0, which fails the test below, so nothing is selected or
        // posted.
        const int32_t d = clampIndex(topItem_ + i);
        if (d < getItemCount()) {
            // The selection is set directly, without selectItem, so no focus move or scrolling
            // follows from a pointer press.
            selectedItem_ = d;
            // A new selection by the pointer is reported as the keys report
            // theirs: a parent that follows the selection must hear both.
            if (d != old) {
                CountedRef<ListSelectionChangedEvent> selected(new ListSelectionChangedEvent(this, d));
                post(selected.get());
            }
            // The press is posted even when the item was already selected.
            CountedRef<ListItemPressedEvent> pressed(new ListItemPressedEvent(this, d));
            post(pressed.get());
        }
        handled = true;
    } else if (node->getName() == nameOf("CheckBox") && node->isOfType(kCheckBoxTypeId)) {
        // The check box is a child of an element, so its parent gives the element index.
        const int32_t i2 = elementIndexOf(node->getParent());
        if (i2 >= 0) {
            const int32_t d = clampIndex(topItem_ + i2);
            // A check box of an element that shows no item changes nothing.
            if (d < getItemCount()) {
                // The box's own IsChecked value is stored in the item and posted.
                const bool checked = boolFromProperty(getByName(node, "IsChecked"));
                items_[static_cast<size_t>(d)].checked = checked;
                CountedRef<ListItemCheckedEvent> notice(new ListItemCheckedEvent(this, d, checked));
                post(notice.get());
            }
            handled = true;
        }
    }
    // Any path that changed the selection here also posts a value change.
    if (selectedItem_ != old) {
        CountedRef<ValueChangedEvent> changed(new ValueChangedEvent(this));
        post(changed.get());
    }
    return handled;
}

bool ListNode::onHovered(NodeHoveredEvent* event) {
    if (!event) return false;
    const int32_t i = elementIndexOf(event->getOrigin());
    if (i < 0) return false;
    if (!items_.empty()) {
        // The hovered element's item, wrapped or clamped by clampIndex; with no items nothing is
        // posted, but the event is still taken.
        CountedRef<ListItemHoveredEvent> hovered(new ListItemHoveredEvent(this, clampIndex(topItem_ + i)));
        post(hovered.get());
    }
    return true;
}

bool ListNode::onValueChanged(ValueChangedEvent* event) {
    // Only value changes from the list's own slider are handled.
    if (!event || !slider_ || event->getNode() != slider_.get()) return false;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    const int32_t value = static_cast<int32_t>(floatFromProperty(getByName(slider_.get(), "Value")));
    // A scroll bar pulled to its end shows the last page; in a circular list
    // the line count itself would wrap round to the first.
    const int32_t top = std::min(value * getLineCounts().perLine, lastTopItem());
    scrollTo(top);
    if (selectWhileListing_) selectItem(top, false);
    return true;
}

// The first item of the last page, as in the non-circular case of clampTopItem, and 0 when all
// lines fit.
int32_t ListNode::lastTopItem() const {
    const LineCounts lines = getLineCounts();
    return std::max((lines.total - lines.visible) * lines.perLine, 0);
}

bool ListNode::onMouseWheel(MouseWheelEvent* event) {
    if (!event || !isEnabled()) return false;
    // Only the list the pointer is over, and only when it is on screen (a list
    // on a hidden page of tabs stands at the same place).
    for (BaseNode* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    const vector2df point(static_cast<float>(event->getX()), static_cast<float>(event->getY()));
    if (!containsPoint(point) && !findNodeAt(point)) return false;
    // One notch is one scroll step; away from the player goes to the start.
    const float wheel = event->getWheel();
    // Each fraction rounds to the nearest notch, at least one: 0.3 gives 1, 2.6 gives 3, -1.2
    // gives -1.
    const int32_t notches = wheel > 0.0f ? std::max(1, static_cast<int32_t>(wheel + 0.5f))
                            : wheel < 0.0f ? -std::max(1, static_cast<int32_t>(-wheel + 0.5f))
                                           : 0;
    // A zero wheel is taken without scrolling.
    if (notches == 0) return true;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    // The wheel stops at either end, also in a circular list.
    const int32_t top = std::clamp(topItem_ - notches * scrollStep(), 0, lastTopItem());
    scrollTo(top);
    if (selectWhileListing_) selectItem(top, false);
    return true;
}

// After the control's own routing, the buttons, the slider (not for keyboard events) and then the
// elements get the event in that order; the first that takes it ends the routing.
bool ListNode::routeToChildren(int32_t mode, Event* event) {
    if (ControlNode::routeToChildren(mode, event)) return true;
    if (!event) return false;
    // The receivers are gathered as counted references first, so a delivery that rebuilds the
    // elements does not free a node still in the loop.
    std::vector<CountedRef<BaseNode>> receivers{prevButton_, nextButton_};
    if (!event->isOfType(EventId::KeyboardEvent)) receivers.push_back(CountedRef<BaseNode>::share(slider_.get()));
    for (uint32_t i = 0; i < container_->getChildCount(); ++i)
        receivers.push_back(CountedRef<BaseNode>::share(container_->getChild(i)));
    for (const CountedRef<BaseNode>& receiver : receivers) {
        if (receiver && receiver->takesCategory(event->getCategory()) && receiver->deliver(mode, event)) return true;
    }
    return false;
}

void ListNode::collectRenderItems(RenderList& list) { ControlNode::collectRenderItems(list); }

// ---- Copies, files and values ----------------------------------------------------------------

void ListNode::adoptContainer() {
    // Re-added only when a copy or a read left the container outside the list.
    if (container_->getParent() == this) return;
    // Taken in again as a listed child (see the constructor).
    container_->setGhost(false);
    addChild(container_.get());
    container_->setGhost(true);
}

void ListNode::copyFrom(BaseNode* source, BaseNode* manager) {
    // A null source or the list itself is ignored.
    if (!source || source == this) return;
    ControlNode::copyFrom(source, manager);
    adoptContainer();
    // Only the list state is copied, and only from another list; the items' textures and user data
    // are shared through their counted references.
    if (ListNode* other = nodeCast<ListNode>(source)) {
        selectedItem_ = other->selectedItem_;
        topItem_ = other->topItem_;
        circular_ = other->circular_;
        orientation_ = other->orientation_;
        selectWhileListing_ = other->selectWhileListing_;
        items_ = other->items_;
    }
}

void ListNode::readFromXml(XmlReader* reader, NodeFactory* factory) {
    ControlNode::readFromXml(reader, factory);
    // Reading replaced the children, the element container among them.
    adoptContainer();
}

// Each value is written only when it differs from 0, false, or, for Circular, from true; Strings
// holds only the first column of each item.
void ListNode::writeProperties(PropertySet* set) {
    if (!set) return;
    ControlNode::writeProperties(set);
    if (selectedItem_ != 0) set->add("SelectedItem", intValue(selectedItem_));
    if (topItem_ != 0) set->add("TopItem", intValue(topItem_));
    if (!circular_) PropertySet::addValue(set, "Circular", false);
    if (orientation_ != 0) set->add("Orientation", intValue(orientation_));
    if (selectWhileListing_) PropertySet::addValue(set, "IsSelectWhileListingOn", true);
    if (!items_.empty()) set->add("Strings", CountedRef<IPropertyData>(new CPropertyDataStringWArray(getStrings())));
}

void ListNode::readProperties(PropertySet* set) {
    if (!set) return;
    ControlNode::readProperties(set);
    // Absent keys leave the current values.
    const auto has = [set](const char* key) { return set->indexOf(key) >= 0; };
    // Circular and Orientation are read first, since clampIndex, clampTopItem and the element
    // layout used by the selection and the top item depend on them.
    if (has("Circular")) circular_ = boolFromProperty(set->find("Circular"));
    if (has("Orientation")) setOrientation(intFromProperty(set->find("Orientation")));
    if (has("IsSelectWhileListingOn")) selectWhileListing_ = boolFromProperty(set->find("IsSelectWhileListingOn"));
    if (has("SelectedItem")) selectItem(intFromProperty(set->find("SelectedItem")), true);
    if (has("TopItem")) scrollTo(intFromProperty(set->find("TopItem")));
    if (has("Strings")) setStringsEntry(*this, set->find("Strings"));
}

}  // namespace engine
