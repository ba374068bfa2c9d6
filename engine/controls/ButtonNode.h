#pragma once
// A control that shows a caption and a picture. The caption and the picture
// are kept by the button and pushed into the template nodes named "Text" (a
// text node) and "Image" (a sprite) every time the template is applied, so
// they survive any change of template. Hovering a button also focuses it.
#include "engine/core/ControlNode.h"

namespace engine {

class AtlasTextureContent;
class SpriteNode;
class TextNode;

class ButtonNode : public ControlNode {
    ENGINE_NODE_TYPE(ButtonNode, ControlNode, 9)

public:
    ButtonNode(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived = true);
    ~ButtonNode() override;

    // The control's table followed by "Text" and "Image".
    const PropertyTable& getPropertyTable() const override;
    static const PropertyTable& classPropertyTable();

    // Stores the caption and shows it in the text child, when there is one.
    void setText(const stringw& text);
    const stringw& getText() const { return text_; }
    // Holds the picture (null for none) and gives it to the image child, even
    // when it is the one already held.
    void setImage(AtlasTextureContent* image);
    AtlasTextureContent* getImage() const;

    // The template nodes the caption and picture go to, or null.
    TextNode* getTextChild() const;
    SpriteNode* getImageChild() const;

    // A button acts once per click, wherever it stands: the second half of a
    // double click on it presses nothing, not even inside a game in play
    // (the game takes it on its play, not on its buttons), and the nodes of
    // its look follow it. A button that is a piece of the play itself (a
    // lot picked again at once where it was picked) is marked so by its
    // game, and takes second halves whenever the game around it does.
    bool takesSecondClicks() const override { return playPiece_ && ControlNode::takesSecondClicks(); }
    void setPlayPiece(bool piece) { playPiece_ = piece; }
    // A second half pressed on an enabled button it lets go by reaches
    // nothing beneath it either: the click was meant for the button.
    bool keepsSecondClick(Event* event) override;

    void applyTemplate() override;
    void copyFrom(BaseNode* source, BaseNode* manager) override;
    void writeProperties(PropertySet* set) override;
    void readProperties(PropertySet* set) override;

private:
    stringw text_;
    bool playPiece_ = false;
    CountedRef<AtlasTextureContent> image_;
    CountedRef<TextNode> textChild_;
    CountedRef<SpriteNode> imageChild_;
};

}  // namespace engine
