/*
 * Keeps a stack of scenes as its children, with each scene linked to the one it covers, and plays
 * a named transition on every scene that opens, is covered, closes or is revealed. A list of
 * transition records marks scenes as busy, and onEvent74 clears a scene's record when its state of
 * that name finishes, then hands over focus, hides or removes scenes, and reports message box
 * results. Changes asked for while another change runs (counted in changing_) wait in deferred_
 * and run in order once the outer change ends. Events posted to scenes wait in queue_ until
 * onTimer delivers them, and removals wait until the outermost delivery ends. Input goes only to
 * the top scene, and drawing gathers the render items of all scenes in layers so that each message
 * box comes over the scenes below it.
 */
#include "engine/core/SceneManager.h"
#include "engine/core/Event.h"
#include "engine/core/EventReceiverRegistry.h"
#include "engine/core/Logger.h"
#include "engine/core/State.h"
#include "engine/core/TemplateCollectionNode.h"
#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Set once for the process and shared by every manager; without a maker, showMessageBox refuses.
SceneManager::MessageBoxMaker gMessageBoxMaker = nullptr;
// When no batcher was set on a manager, drawScenes asks this for the driver's batcher; without it,
// drawing runs with no batcher.
DriverBatchFinder gDriverBatchFinder = nullptr;

// The batchers of the managers drawing right now, innermost last. Clipped
// nodes flush the batch through BaseNode's hook, which reaches the innermost.
std::vector<IDrawBatch*>& drawingBatchers() {
    // A stack rather than one slot, because a manager can draw inside another manager's drawing;
    // drawScenes pushes before rendering and pops after.
    static std::vector<IDrawBatch*> batchers;
    return batchers;
}

// The driver argument is not used: only the innermost batcher is flushed, and an empty stack or a
// null entry does nothing.
void flushDrawingBatcher(irr::video::IVideoDriver*) {
    const std::vector<IDrawBatch*>& batchers = drawingBatchers();
    if (!batchers.empty() && batchers.back()) batchers.back()->flush();
}

// Counts a change of the stack under way for as long as it lives.
class ChangeCount {
public:
    // Scoped, so the count drops on every way out of the block, and changes asked for inside the
    // block are deferred while it lives.
    explicit ChangeCount(int32_t& count) : count_(count) { ++count_; }
    ~ChangeCount() { --count_; }
    ChangeCount(const ChangeCount&) = delete;
    ChangeCount& operator=(const ChangeCount&) = delete;

private:
    int32_t& count_;
};

// Hands the event to the scene's handleEvent and, when it is not handled
// there, to its parent chain.
void handleOrBubble(SceneNode* scene, Event* event) {
    // The scene's own handler gets the first chance, and the parent chain sees the event only when
    // it returns false.
    if (!scene->handleEvent(event)) scene->routeToParent(DeliveryMode::HandleThenParent, event);
}

}  // namespace

// Built on the first call and shared after it; these names are the defaults whenever a caller
// passes kNoName.
const SceneTransitionNames& sceneTransitionNames() {
    static const SceneTransitionNames names = {
        makeNameId("NavTo"),
        makeNameId("NavFrom"),
        makeNameId("NavBackFrom"),
        makeNameId("NavBackTo"),
    };
    return names;
}

// Process-wide: it changes the maker for every manager, including ones that already exist.
void SceneManager::setMessageBoxMaker(MessageBoxMaker maker) { gMessageBoxMaker = maker; }

void SceneManager::setDriverBatchFinder(DriverBatchFinder finder) { gDriverBatchFinder = finder; }

// ---- Construction -------------------------------------------------------------

SceneManager::SceneManager(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : BaseNode(context, parent, manager, false) {
    // The manager is built with the base told it is not the most derived, so that linking to the
    // parent waits until the mask is set up here.
    setPeriod(0);
    addToMask(EventCategory::Keyboard | EventCategory::Mouse | EventCategory::Node);
    linkToParent(parent, mostDerived);
}

// Pending changes and queued events go first, so that nothing runs a change or a delivery against
// children that are being torn down.
SceneManager::~SceneManager() {
    deferred_.clear();
    queue_.clear();
    // Noted scenes leave through the usual path, which drops their schedulers, before the rest of
    // the children go.
    processRemovals();
    removeAllChildren();
    templateCollection_.reset();
    std::vector<SceneScheduler> schedulers;
    // Swapped out first, so that releaseSceneScheduler, if reached while the children go, finds
    // nothing left to erase while this loop runs.
    schedulers.swap(sceneSchedulers_);
    for (const SceneScheduler& entry : schedulers) {
        if (registry_) registry_->removeEventReceiver(entry.scheduler.get());
        // A scene kept elsewhere keeps its scheduler, but nothing ticks it any
        // more; its timers go, so a scene registered on it as a timer (the
        // level) no longer holds itself alive through it.
        entry.scheduler->removeAllTimers();
    }
    schedulers.clear();
    batcher_.reset();
}

// ---- Set-up -----------------------------------------------------------------------

void SceneManager::setTimerScheduler(TimerScheduler* scheduler) { TimerListener::setTimerScheduler(scheduler); }

void SceneManager::setTemplateCollection(TemplateCollectionNode* collection) {
    // Held alive because the routed event can reach handlers that drop the last other reference to
    // this manager.
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    templateCollection_ = CountedRef<TemplateCollectionNode>::share(collection);
    // Null clears the collection and sends no event.
    if (!collection) return;
    // The children are told about the new collection, deepest first.
    CountedRef<NodeEvent34> event(new NodeEvent34(collection));
    routeToChildren(DeliveryMode::ChildrenThenHandle, event.get());
}

// Null clears it, and drawScenes then falls back to the driver's batcher.
void SceneManager::setQuadBatcher(IDrawBatch* batcher) { batcher_ = CountedRef<IDrawBatch>::share(batcher); }

IDrawBatch* SceneManager::getQuadBatcher() const { return batcher_.get(); }

// ---- Transition records ---------------------------------------------------------

bool SceneManager::isBusy(const SceneNode* scene) const {
    // A scene is busy while any record names it as either side, so one record blocks both scenes
    // of a transition.
    if (!scene) return false;
    for (uint32_t i = 0; i < transitions_.size(); ++i) {
        if (transitions_[i].firstScene == scene || transitions_[i].secondScene == scene) return true;
    }
    return false;
}

// Returns the first matching record, or a default one (no scenes, no names) when nothing matches
// or the scene is null.
SceneTransition SceneManager::findTransition(const SceneNode* scene) const {
    if (scene) {
        for (uint32_t i = 0; i < transitions_.size(); ++i) {
            if (transitions_[i].firstScene == scene || transitions_[i].secondScene == scene) return transitions_[i];
        }
    }
    return SceneTransition();
}

// Removes only the first matching record and moves the last one into its place, so the order of
// records is not kept; a push with a covered scene adds two, and each finish of one scene removes
// one.
void SceneManager::removeTransition(const SceneNode* scene) {
    if (!scene) return;
    for (uint32_t i = 0; i < transitions_.size(); ++i) {
        if (transitions_[i].firstScene != scene && transitions_[i].secondScene != scene) continue;
        transitions_[i] = transitions_.getLast();
        transitions_.erase(transitions_.size() - 1);
        return;
    }
}

bool SceneManager::isMessageBox(const SceneNode* scene) const {
    // Null is never a message box.
    return scene && scene->isOfType(kMessageBoxTypeId);
}

bool SceneManager::isInStackBelow(const SceneNode* top, const SceneNode* scene) const {
    // The walk starts below top, so top itself does not count, and a null top finds nothing.
    for (const SceneNode* below = top ? top->getSceneBelow() : nullptr; below; below = below->getSceneBelow()) {
        if (below == scene) return true;
    }
    return false;
}

// ---- Scene schedulers and removals -----------------------------------------------------

void SceneManager::createSceneScheduler(SceneNode* scene) {
    // The old scheduler is released first, so each scene has at most one entry here.
    if (!scene) return;
    releaseSceneScheduler(scene);
    CountedRef<TimerScheduler> scheduler(new TimerScheduler());
    // The scheduler is ticked as an event receiver at kSceneSchedulerOrder, and only when a
    // registry is set.
    if (registry_) registry_->addEventReceiver(scheduler.get(), kSceneSchedulerOrder);
    sceneSchedulers_.push_back(SceneScheduler{scene, scheduler});
    scene->setTimerScheduler(scheduler.get());
}

// A scene with no entry is left alone.
void SceneManager::releaseSceneScheduler(SceneNode* scene) {
    for (size_t i = 0; i < sceneSchedulers_.size(); ++i) {
        if (sceneSchedulers_[i].scene != scene) continue;
        // A copy of the reference keeps the scheduler alive past the erase, so the registry is
        // given a pointer that still lives.
        CountedRef<TimerScheduler> scheduler = sceneSchedulers_[i].scheduler;
        sceneSchedulers_.erase(sceneSchedulers_.begin() + static_cast<std::ptrdiff_t>(i));
        if (registry_) registry_->removeEventReceiver(scheduler.get());
        return;
    }
}

// Duplicates are dropped, so a node noted twice leaves once.
void SceneManager::scheduleRemoval(BaseNode* node) {
    if (!node) return;
    for (uint32_t i = 0; i < pendingRemovals_.size(); ++i) {
        if (pendingRemovals_[i] == node) return;
    }
    pendingRemovals_.push_back(node);
}

void SceneManager::forgetRemoval(const BaseNode* node) {
    // The walk runs backward so that erasing does not skip the entry that slides into the freed
    // place.
    for (uint32_t i = pendingRemovals_.size(); i-- > 0;) {
        if (pendingRemovals_[i] == node) pendingRemovals_.erase(i);
    }
}

// Runs at the end of the outermost delivery in onTimer and in the destructor.
void SceneManager::processRemovals() {
    array<BaseNode*> noted;
    // Swapped out, so removals noted by handlers during this pass wait for the next pass instead
    // of growing the list being walked.
    noted.swap(pendingRemovals_);
    for (uint32_t i = 0; i < noted.size(); ++i) {
        // Compare before following the pointer: a noted node that left the
        // manager some other way may be gone.
        bool isChild = false;
        for (uint32_t c = 0; c < getChildCount() && !isChild; ++c) isChild = getChild(c) == noted[i];
        // Only direct children are removed; a node elsewhere is dropped from the list without
        // being touched.
        if (!isChild) continue;

        CountedRef<BaseNode> node = CountedRef<BaseNode>::share(noted[i]);
        // The top is cleared before the scene leaves, so input routing never reaches a scene that
        // is gone.
        if (node.get() == topScene_) changeTop(nullptr);
        SceneNode* scene = nodeCast<SceneNode>(node.get());
        // A scene that leaves plays no transition here any more.
        while (isBusy(scene)) removeTransition(scene);
        removeChild(node.get());
        if (scene) {
            // Its scheduler leaves the device with it, and goes once nobody
            // else needs it; a scene kept elsewhere starts without one when
            // it comes back.
            releaseSceneScheduler(scene);
            scene->setTimerScheduler(nullptr);
        }
    }
}

// The scene's handler may take the event itself; otherwise it goes on to the scene's children.
void SceneManager::announceShown(SceneNode* scene) {
    CountedRef<SceneShownEvent> shown(new SceneShownEvent(this));
    if (!scene->handleEvent(shown.get())) scene->routeToChildren(DeliveryMode::HandleThenChildren, shown.get());
}

// ---- Changes asked for during a change ------------------------------------------------

bool SceneManager::refuseDuringChange(const char* what) const {
    // Used by popScenes and showMessageBox, which are refused rather than deferred while a change
    // runs.
    if (changing_ == 0) return false;
    getLogger().log("Refused while the scene stack is being changed (from a scene's change or activation handler)",
                    what, LOG_ERROR);
    return true;
}

void SceneManager::runDeferredChanges() {
    // Does nothing inside a change or a run already going, so the outermost caller drains the list
    // once.
    if (runningDeferred_ || changing_ > 0) return;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    runningDeferred_ = true;
    while (!deferred_.empty()) {
        // First in, first out: changes run in the order they were asked for, and ones added by
        // these changes join the end of the same loop.
        DeferredChange change = std::move(deferred_.front());
        deferred_.pop_front();
        bool done = false;
        {
            ChangeCount count(changing_);
            if (change.push) {
                // A push that named the top of its moment goes above whatever is on top now, after
                // the changes before it.
                SceneNode* top = change.onTop ? topScene_ : change.top.get();
                done = pushSceneNow(top, change.scene.get(), change.coveredTransition, change.newTransition,
                                    change.keepVisible);
            } else {
                done = setSceneNow(change.scene.get(), change.newTransition);
            }
        }
        // A deferred change was already reported as done to its caller, so a failure here can only
        // be logged.
        if (!done) {
            getLogger().log("A scene change that waited for another one could not be made",
                            change.push ? "push" : "set", LOG_ERROR);
        }
    }
    runningDeferred_ = false;
}

// ---- Scene stack ------------------------------------------------------------------

bool SceneManager::setScene(SceneNode* scene, NameId transition) {
    // A busy scene is refused at once, even during a change.
    if (isBusy(scene)) return false;
    if (changing_ > 0) {
        DeferredChange change;
        change.scene = CountedRef<SceneNode>::share(scene);
        change.newTransition = transition;
        deferred_.push_back(std::move(change));
        logDebug("A scene set during another change of the scene stack waits for it");
        // A deferred set reports success before it runs; a later failure is only logged by
        // runDeferredChanges.
        return true;
    }
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    bool done = false;
    {
        ChangeCount count(changing_);
        done = setSceneNow(scene, transition);
    }
    runDeferredChanges();
    return done;
}

// Replaces the whole stack: every child is noted for removal, all records go, and the scene, when
// given, becomes the only top.
bool SceneManager::setSceneNow(SceneNode* scene, NameId transition) {
    if (isBusy(scene)) return false;
    if (transition == kNoName) transition = sceneTransitionNames().navTo;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    CountedRef<SceneNode> held = CountedRef<SceneNode>::share(scene);

    std::vector<CountedRef<BaseNode>> children;
    // The children are listed and held first, because the handlers called below may add or remove
    // children while the loop runs.
    for (uint32_t i = 0; i < getChildCount(); ++i) children.push_back(CountedRef<BaseNode>::share(getChild(i)));
    for (const CountedRef<BaseNode>& child : children) {
        scheduleRemoval(child.get());
        if (SceneNode* old = nodeCast<SceneNode>(child.get())) {
            // Each old scene hears that it is leaving for no scene; it plays no transition and
            // leaves at the next processRemovals.
            CountedRef<SceneChangeEvent> change(new SceneChangeEvent(old, nullptr, true));
            old->handleEvent(change.get());
            CountedRef<SceneActivatedEvent> activated(new SceneActivatedEvent(old, nullptr, true));
            old->handleEvent(activated.get());
        }
    }

    transitions_.clear();
    changeTop(nullptr);
    // A null scene leaves an empty stack; this still counts as done.
    if (!scene) return true;

    // The new scene stays, even when it was one of the scenes just noted.
    forgetRemoval(scene);
    // Each scene on the stack ticks its own timers through its own scheduler.
    createSceneScheduler(scene);
    addChild(scene);
    scene->attach(this, scene);
    scene->setFocused(false);

    announceShown(scene);
    CountedRef<SceneChangeEvent> change(new SceneChangeEvent(nullptr, scene, true));
    scene->handleEvent(change.get());
    CountedRef<SceneActivatedEvent> activated(new SceneActivatedEvent(nullptr, scene, true));
    // Only the activation bubbles to the parents; the change event stays with the scene.
    handleOrBubble(scene, activated.get());

    changeTop(scene);
    SceneTransition record;
    // A record with only the second side: the new scene is busy, and takes input, until its
    // opening transition finishes.
    record.secondScene = scene;
    record.secondTransition = transition;
    addTransition(record);
    // Started last, after the record exists, so the finish of this state is recognised in
    // onEvent74.
    scene->enterSubtreeState(transition, nullptr);
    return true;
}

// A top still playing a transition is finished at once, so it can be covered; nothing happens for
// a top that is not busy.
void SceneManager::cutTransitionShort(SceneNode* top) {
    if (!isBusy(top)) return;
    SceneTransition record = findTransition(top);
    // The top's own name is chosen by which side of the record it is on.
    top->stopChildrenState(record.firstScene == top ? record.firstTransition : record.secondTransition);
    if (!isBusy(top)) return;
    // Still waiting for the scene it covered when it was opened: end that
    // scene's transition as well.
    record = findTransition(top);
    // Only when the top was the opened side and a covered scene exists is that scene's transition
    // ended too.
    if (record.secondScene == top && record.firstScene) {
        CountedRef<SceneNode> first = CountedRef<SceneNode>::share(record.firstScene);
        first->stopChildrenState(record.firstTransition);
    }
}

bool SceneManager::pushScene(SceneNode* top, SceneNode* scene, NameId coveredTransition, NameId newTransition,
                             bool keepVisible) {
    // The same checks as pushSceneNow run here as well, so a refused push is refused before it
    // could wait.
    if (!scene || isBusy(scene)) return false;
    if (scene == top || isInStackBelow(top, scene)) return false;
    if (changing_ > 0) {
        for (const DeferredChange& waiting : deferred_) {
            // The same scene waiting to be pushed once already is refused a second time.
            if (waiting.push && waiting.scene.get() == scene) return false;
        }
        // The top the caller named is usually the top of this moment, which
        // the change under way replaces: the push then goes above the top
        // that change leaves.
        DeferredChange change;
        change.push = true;
        // Stored as a flag rather than as the scene, so that the top is looked up again when the
        // change runs.
        change.onTop = top == topScene_;
        if (!change.onTop) change.top = CountedRef<SceneNode>::share(top);
        change.scene = CountedRef<SceneNode>::share(scene);
        change.coveredTransition = coveredTransition;
        change.newTransition = newTransition;
        change.keepVisible = keepVisible;
        deferred_.push_back(std::move(change));
        logDebug("A scene pushed during another change of the scene stack waits for it");
        return true;
    }
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    bool done = false;
    {
        ChangeCount count(changing_);
        done = pushSceneNow(top, scene, coveredTransition, newTransition, keepVisible);
    }
    runDeferredChanges();
    return done;
}

// A null top pushes the scene at the end of the manager's children and leaves the recorded top
// scene as it was.
bool SceneManager::pushSceneNow(SceneNode* top, SceneNode* scene, NameId coveredTransition, NameId newTransition,
                                bool keepVisible) {
    if (!scene || isBusy(scene)) return false;
    // A scene cannot cover itself or a scene above it: the stack would loop.
    if (scene == top || isInStackBelow(top, scene)) return false;
    const SceneTransitionNames& names = sceneTransitionNames();
    if (coveredTransition == kNoName) coveredTransition = names.navFrom;
    if (newTransition == kNoName) newTransition = names.navTo;

    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    CountedRef<SceneNode> heldTop = CountedRef<SceneNode>::share(top);
    CountedRef<SceneNode> held = CountedRef<SceneNode>::share(scene);

    // Cutting the top's transition short first lets isBusy checks below and the new records start
    // from a settled state.
    if (top) cutTransitionShort(top);

    CountedRef<SceneChangeEvent> change(new SceneChangeEvent(top, scene, true));
    CountedRef<SceneActivatedEvent> activated(new SceneActivatedEvent(top, scene, true));

    // The new scene goes just after the covered one under the same parent, so it draws after it;
    // without a top, or with a top that has no parent, it goes last among the manager's children.
    BaseNode* parent = this;
    BaseNode* after = getChildCount() ? getChild(getChildCount() - 1) : nullptr;
    if (top) {
        if (top->getParent()) {
            parent = top->getParent();
            after = top;
        }
        // The covered scene loses the focus at once; the new scene gets it only when its own
        // transition finishes.
        top->setFocused(false);
        top->handleEvent(change.get());
        handleOrBubble(top, activated.get());
    }

    forgetRemoval(scene);
    createSceneScheduler(scene);
    scene->setSceneBelow(top);
    parent->insertChildAfter(scene, after);
    scene->setFocused(false);
    scene->attach(this, scene);

    announceShown(scene);
    scene->handleEvent(change.get());
    handleOrBubble(scene, activated.get());

    // Without a covered scene the top is not changed, so input does not reach the new scene
    // through this call.
    if (top) changeTop(scene);

    SceneTransition record;
    record.firstScene = top;
    record.firstTransition = coveredTransition;
    record.secondScene = scene;
    record.secondTransition = newTransition;
    record.forward = true;
    record.keepVisible = keepVisible;
    addTransition(record);
    // With a covered scene there are two records, one for each scene's finish, so each stays busy
    // until both transitions end; onEvent74 removes one per finish.
    if (top) {
        addTransition(record);
        // The covered scene plays its transition too, and is hidden or kept visible when it
        // finishes.
        top->enterSubtreeState(coveredTransition, nullptr);
    }
    scene->enterSubtreeState(newTransition, nullptr);
    return true;
}

bool SceneManager::popScenes(SceneNode* closing, SceneNode* target, NameId closingTransition,
                             NameId revealedTransition) {
    // Both scenes must be idle, and the target must be below the closing scene, so a scene cannot
    // close onto itself or onto a scene above it.
    if (!closing || !target || isBusy(closing) || isBusy(target)) return false;
    if (!isInStackBelow(closing, target)) return false;
    // Not deferred: a close asked for during a change fails.
    if (refuseDuringChange("close")) return false;
    const SceneTransitionNames& names = sceneTransitionNames();
    if (closingTransition == kNoName) closingTransition = names.navBackFrom;
    if (revealedTransition == kNoName) revealedTransition = names.navBackTo;

    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    CountedRef<SceneNode> heldClosing = CountedRef<SceneNode>::share(closing);
    CountedRef<SceneNode> heldTarget = CountedRef<SceneNode>::share(target);
    {
        ChangeCount count(changing_);
        // The held references keep both scenes alive while handlers of the events inside may drop
        // theirs.
        popScenesNow(closing, target, closingTransition, revealedTransition);
    }
    runDeferredChanges();
    return true;
}

void SceneManager::popScenesNow(SceneNode* closing, SceneNode* target, NameId closingTransition,
                                NameId revealedTransition) {
    // Every scene between the closing one and the target is noted for removal without playing a
    // transition.
    for (SceneNode* between = closing->getSceneBelow(); between && between != target;
         between = between->getSceneBelow()) {
        scheduleRemoval(between);
    }

    // Relinked so that the closing scene covers the target only, while it plays its closing
    // transition.
    closing->setSceneBelow(target);
    closing->setFocused(false);
    target->setFocused(false);
    // Undoes the hiding done when the target was covered, including its disabled scheduler.
    target->setVisible(true);
    if (TimerScheduler* scheduler = target->getTimerScheduler()) scheduler->setEnabled(true);

    const bool box = isMessageBox(closing);
    // A closing message box sends no change or activation events, and the revealed scene plays no
    // transition; its result reaches the owner in onEvent74.
    if (!box) {
        CountedRef<SceneChangeEvent> change(new SceneChangeEvent(closing, target, false));
        closing->handleEvent(change.get());
        target->handleEvent(change.get());
        CountedRef<SceneActivatedEvent> activated(new SceneActivatedEvent(closing, target, false));
        handleOrBubble(closing, activated.get());
        handleOrBubble(target, activated.get());
    }

    changeTop(target);
    SceneTransition record;
    record.firstScene = closing;
    record.firstTransition = closingTransition;
    record.secondScene = target;
    record.secondTransition = revealedTransition;
    // Backward: when the closing scene finishes, onEvent74 notes it for removal rather than hiding
    // it.
    record.forward = false;
    record.keepVisible = false;
    addTransition(record);
    // One record for a box, freed by the box's finish, or two otherwise, one freed by each scene's
    // finish.
    if (!box) addTransition(record);

    closing->enterSubtreeState(closingTransition, nullptr);
    if (!box) target->enterSubtreeState(revealedTransition, nullptr);
}

SceneNode* SceneManager::showMessageBox(SceneNode* owner, NameId templateName, const array<stringw>& buttons,
                                        const stringw& title, const stringw& body) {
    // An owner in a transition, or any call during a change, gets no box.
    if (!owner || isBusy(owner)) return nullptr;
    if (refuseDuringChange("message box")) return nullptr;
    // The box takes its size from the named template; an unknown name or no collection gives no
    // box.
    BaseNode* tmpl = templateCollection_ ? templateCollection_->getTemplate(templateName) : nullptr;
    if (!tmpl) return nullptr;
    if (!gMessageBoxMaker) {
        logError("No message box kind is installed; the message box is not shown");
        return nullptr;
    }

    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    CountedRef<SceneNode> heldOwner = CountedRef<SceneNode>::share(owner);
    // The box is made with an empty creation context.
    const CreationContext none;
    CountedRef<SceneNode> box(gMessageBoxMaker(&none, this));
    if (!box) return nullptr;

    box->setBounds(tmpl->getBounds());
    box->setTemplateName(templateName);
    if (IMessageBox* content = dynamic_cast<IMessageBox*>(box.get())) {
        content->setButtonTexts(buttons);
        content->setTitleText(title);
        content->setBodyText(body);
    }

    const vector3df& ownerPosition = owner->getPosition();
    const vector3df& ownerBounds = owner->getBounds();
    const vector3df& boxBounds = box->getBounds();
    // Centered on the owner in X and Y at the owner's depth: an owner at X 100 with a width of 800
    // and a box 400 wide puts the box at 100 + (800 - 400) / 2 = 300.
    box->setPosition(vector3df(ownerPosition.X + (ownerBounds.X - boxBounds.X) * 0.5f,
                               ownerPosition.Y + (ownerBounds.Y - boxBounds.Y) * 0.5f, ownerPosition.Z));

    {
        ChangeCount count(changing_);
        // Counted as a change, so changes asked for by the handlers of the box's events wait for
        // it.
        placeMessageBox(owner, box.get());
    }
    runDeferredChanges();
    // The owner's parent holds the box now.
    return box.get();
}

// The owner plays no transition: the record names it with no transition, so only the box's opening
// finish clears the record and frees both.
void SceneManager::placeMessageBox(SceneNode* owner, SceneNode* box) {
    owner->setFocused(false);
    createSceneScheduler(box);
    box->setSceneBelow(owner);
    BaseNode* parent = owner->getParent() ? owner->getParent() : this;
    // Inserted just after the owner, so it draws after it and drawLayerOf puts it one layer
    // higher.
    parent->insertChildAfter(box, owner);
    box->setFocused(false);
    box->attach(this, box);

    announceShown(box);

    changeTop(box);
    SceneTransition record;
    record.firstScene = owner;
    record.firstTransition = kNoName;
    record.secondScene = box;
    record.secondTransition = sceneTransitionNames().navTo;
    record.forward = true;
    // Kept visible: when the box finishes its opening, nothing below it is hidden.
    record.keepVisible = true;
    addTransition(record);
    box->enterSubtreeState(record.secondTransition, nullptr);
}

void SceneManager::followStillPointer(EventReceiver* receiver) {
    int32_t x = 0;
    int32_t y = 0;
    // Nothing is queued without a receiver, a cursor, or a position the cursor can give.
    if (!receiver || !cursor_ || !cursor_->getCursorPosition(x, y)) return;
    CountedRef<MouseMoveEvent> move(new MouseMoveEvent(x, y));
    // After every event already queued, also while the queue is delivered:
    // the notices of what left from under the pointer come first, so that
    // they cannot undo what the move shows.
    queue_.push_front(QueueEntry{CountedRef<EventReceiver>::share(receiver), DeliveryMode::ChildrenThenHandle,
                                 CountedRef<Event>::share(move.get())});
}

// ---- End of a transition -------------------------------------------------------------

bool SceneManager::onEvent74(NodeStateFinishedEvent* event) {
    // Always returns false, so other handlers of the event still see it.
    if (!event) return false;
    SceneNode* scene = nodeCast<SceneNode>(event->getNode());
    // Only scenes of this manager are handled here.
    if (!scene || scene->getManager() != this) return false;

    const SceneTransition record = findTransition(scene);
    NameId transition;
    if (scene == record.firstScene) {
        transition = record.firstTransition;
    } else if (scene == record.secondScene) {
        transition = record.secondTransition;
    } else {
        return false;
    }
    // A state finishing under any other name is not the end of the recorded transition.
    if (transition != event->getName()) return false;

    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    CountedRef<SceneNode> held = CountedRef<SceneNode>::share(scene);
    // One record goes per finish; with two records, the other scene stays busy until its own
    // finish.
    removeTransition(scene);

    if (scene == record.secondScene) {
        // Opened, revealed or shown: it takes the focus, and hover states
        // follow a cursor that did not move.
        CountedRef<SceneTransitionEndEvent> end(
            new SceneTransitionEndEvent(record.firstScene, record.secondScene, record.forward));
        // Posted, not delivered at once, so its handlers run from the queue in onTimer.
        postEvent(scene, DeliveryMode::HandleThenParent, end.get());
        scene->setFocused(true);
        // A pointer already over the scene gets a move event, so hover states show without the
        // cursor moving.
        followStillPointer(scene);
        return false;
    }

    // Covered or closed.
    if (isMessageBox(scene)) {
        const IMessageBox* box = dynamic_cast<const IMessageBox*>(scene);
        // A box without the result interface reports 0.
        CountedRef<MessageBoxResultEvent> result(new MessageBoxResultEvent(box ? box->getResult() : 0));
        // The result goes to the scene revealed under the box, to its own handler only.
        postEvent(record.secondScene, DeliveryMode::HandleOnly, result.get());
    } else {
        CountedRef<SceneTransitionEndEvent> end(
            new SceneTransitionEndEvent(record.firstScene, record.secondScene, record.forward));
        postEvent(scene, DeliveryMode::HandleThenParent, end.get());
    }
    if (!record.forward) {
        // A closed scene leaves at the next processRemovals.
        scheduleRemoval(scene);
    } else if (record.keepVisible) {
        scene->setVisible(true);
    } else {
        // A covered scene is hidden with every scene below it, and their timers stop until
        // popScenesNow reveals one again.
        for (SceneNode* hidden = scene; hidden; hidden = hidden->getSceneBelow()) {
            hidden->setVisible(false);
            if (TimerScheduler* scheduler = hidden->getTimerScheduler()) scheduler->setEnabled(false);
        }
    }
    return false;
}

// ---- Event queue -------------------------------------------------------------------

void SceneManager::postEvent(EventReceiver* receiver, int32_t mode, Event* event) {
    if (!receiver || !event) return;
    QueueEntry entry{CountedRef<EventReceiver>::share(receiver), mode, CountedRef<Event>::share(event)};
    // While the queue is delivered, new events go to the end taken next, so they come right after
    // the event whose handler posted them; outside a delivery they go to the front and wait behind
    // every event already queued.
    if (delivering_) {
        queue_.push_back(std::move(entry));
    } else {
        queue_.push_front(std::move(entry));
    }
}

bool SceneManager::onTimer(uint32_t) {
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    // Nested calls deliver from the same queue; only the outermost call ends the delivery and runs
    // removals.
    const bool outermost = !delivering_;
    delivering_ = true;
    while (!queue_.empty()) {
        // Taken from the back, which gives the order described at postEvent.
        QueueEntry entry = std::move(queue_.back());
        queue_.pop_back();
        entry.receiver->deliver(entry.mode, entry.event.get());
        // The entry's references to the event and the receiver go here.
    }
    if (outermost) {
        delivering_ = false;
        // Removals wait until the delivery ends, so no queued event reaches a scene that has
        // already left.
        processRemovals();
    }
    return true;
}

// ---- Routing -------------------------------------------------------------------------

bool SceneManager::routeToChildren(int32_t mode, Event* event) {
    if (!event) return false;
    const int32_t typeId = event->getTypeId();
    // Key presses, repeats and releases go through routeKey, other input goes to the top scene
    // only, and nothing of either reaches the other children.
    if (typeId == EventId::KeyDownEvent || typeId == EventId::KeyUpEvent)
        return routeKey(static_cast<KeyboardEvent*>(event));
    if (event->isOfType(EventId::InputEvent)) return routeToTop(event);
    // A key held while the window lost the keyboard sends its release
    // elsewhere: its next press here is a press of its own, not a repeat.
    if (typeId == EventId::WindowFocusEvent || typeId == EventId::ApplicationActivationEvent) heldKeys_.forget();
    // A manager inside another manager stops these three event kinds here, so they do not pass on
    // to its scenes.
    if (getManager() && (typeId == EventId::SceneShownEvent || typeId == EventId::NodeEvent34 ||
                         typeId == EventId::NodeEvent35)) {
        return false;
    }
    // Handlers may add or remove scenes; a place past the end ends the walk.
    for (uint32_t i = 0; i < getChildCount(); ++i) {
        BaseNode* child = getChild(i);
        // Children that do not take the event's category are skipped; the first child that handles
        // the event ends the walk with true.
        if (!child->takesCategory(event->getCategory())) continue;
        CountedRef<BaseNode> held = CountedRef<BaseNode>::share(child);
        if (child->deliver(mode, event)) return true;
    }
    return false;
}

SceneNode* SceneManager::sceneTakingInput() const {
    SceneNode* top = topScene_;
    // Only a top that is a direct child of this manager and plays no transition takes input; a
    // scene over an owner under another parent does not.
    return top && top->getParent() == this && !isBusy(top) ? top : nullptr;
}

bool SceneManager::routeToTop(Event* event) {
    SceneNode* top = sceneTakingInput();
    if (!top) return false;
    CountedRef<SceneNode> held = CountedRef<SceneNode>::share(top);
    // The top's children get the event first, deepest first, and the scene itself only when none
    // of them took it.
    if (top->routeToChildren(DeliveryMode::ChildrenThenHandle, event)) return true;
    return top->deliver(DeliveryMode::HandleOnly, event);
}

void SceneManager::changeTop(SceneNode* scene) {
    // The counter moves only on a real change, and routeKey uses it to tell whether the top stayed
    // the same since a key was pressed.
    if (scene == topScene_) return;
    topScene_ = scene;
    ++topChanges_;
}

bool SceneManager::routeKey(KeyboardEvent* event) {
    // A press belongs to the screen on top now, if that one takes input at
    // all; the key's repeats and release act only while that screen stayed
    // on top since, and otherwise go nowhere.
    if (!heldKeys_.actsOn(*event, KeyOwner{sceneTakingInput(), topChanges_})) return true;
    return routeToTop(event);
}

bool SceneManager::routeToParent(int32_t mode, Event* event) {
    BaseNode* parent = getParent();
    // With no parent, no event, or a parent that does not take the category, the event counts as
    // handled.
    if (parent && event && parent->takesCategory(event->getCategory())) return parent->deliver(mode, event);
    return true;
}

// ---- Drawing ---------------------------------------------------------------------------

void SceneManager::sortRenderList(RenderList& list) { sortRenderItems(list.pointer(), list.size()); }

void SceneManager::sortRenderItems(RenderItem* items, uint32_t count) {
    // Empty and one-item ranges are already sorted.
    if (count < 2) return;
    // A list whose every item is less than the next is already in the only
    // order the sort can give it (it has no equal items whose order the heap
    // sort could change): a scene that keeps its depths in tree order costs
    // one pass instead of a sort.
    uint32_t i = 1;
    while (i < count && items[i - 1] < items[i]) ++i;
    // The check is a single pass and stops at the first item not less than the next: for items
    // with depths 1, 2, 2 it stops at the third and the heap sort runs.
    if (i == count) return;
    irr::core::heapsort(items, static_cast<irr::s32>(count));
}

uint32_t SceneManager::drawLayerOf(const BaseNode* child) const {
    uint32_t layer = 0;
    // The layer is the number of message boxes in the scene's chain, counting the scene itself: a
    // box over a box over a scene is layer 2, the scene under them layer 0.
    for (const SceneNode* scene = nodeCast<SceneNode>(child); scene; scene = scene->getSceneBelow())
        if (isMessageBox(scene)) ++layer;
    return layer;
}

void SceneManager::drawScenes(irr::video::IVideoDriver* driver) {
    // A second call while drawing does nothing, so a node that draws the manager cannot start the
    // frame again.
    if (!driver || drawing_) return;
    CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
    // Absolute transforms and colors are brought up to date before any child collects items.
    if (isTransformDirty()) updateAbsoluteTransform();
    if (isColorDirty()) updateAbsoluteColor();

    drawing_ = true;
    // A message box comes over every scene below it, whatever depths their
    // nodes have (a panel lifted far forward would hide it and swallow the
    // clicks meant for it): each box starts a layer of its own, drawn after
    // the layers below, and the depths order the items within a layer.
    drawLayers_.set_used(0);
    uint32_t topLayer = 0;
    for (uint32_t i = 0; i < getChildCount(); ++i) {
        // Layers are measured once, before collection, and only children measured here are drawn.
        drawLayers_.push_back(drawLayerOf(getChild(i)));
        topLayer = std::max(topLayer, drawLayers_.getLast());
    }
    for (uint32_t layer = 0; layer <= topLayer; ++layer) {
        const uint32_t first = drawList_.size();
        for (uint32_t i = 0; i < getChildCount() && i < drawLayers_.size(); ++i)
            if (drawLayers_[i] == layer) getChild(i)->collectRenderItems(drawList_);
        // Each layer is sorted on its own range of the list, so no item of a higher layer can come
        // before one of a lower layer.
        if (sortDrawList_) sortRenderItems(drawList_.pointer() + first, drawList_.size() - first);
    }

    // Drawing nodes hand their quads to the driver's batcher, so that is the
    // one to begin and end unless a batcher was set.
    IDrawBatch* batcher = batcher_ ? batcher_.get() : gDriverBatchFinder ? gDriverBatchFinder(driver) : nullptr;
    drawingBatchers().push_back(batcher);
    // The hook lets clipped nodes flush whatever quads are waiting before they change the
    // clipping.
    setQuadBatchFlush(&flushDrawingBatcher);
    if (batcher) {
        // Quads left from before this frame are flushed before the batch begins.
        batcher->flush();
        batcher->begin();
    }
    for (uint32_t i = 0; i < drawList_.size(); ++i) drawList_[i].node->render(driver, nullptr);
    if (batcher) batcher->end();
    // Popped after end, so a flush reaching the hook after this goes to the manager drawing
    // outside this one.
    drawingBatchers().pop_back();

    // The array keeps its capacity for the next frame.
    drawList_.set_used(0);
    drawing_ = false;
}

void SceneManager::collectRenderItems(RenderList& list) {
    // Nested in another drawing, the manager adds itself as one item, and its render call draws
    // all of its scenes.
    if (prepareRenderItems()) addRenderItem(list, 0);
}

void SceneManager::render(irr::video::IVideoDriver* driver, const rectf*) { drawScenes(driver); }

// ---- Copies ------------------------------------------------------------------------------

void SceneManager::copyFrom(BaseNode* source, BaseNode*) {
    // Null and the manager itself are ignored; children and scenes on the stack are not copied.
    if (!source || source == this) return;
    setName(source->getName());
    setPosition(source->getPosition());
    setRotation(source->getRotation());
    setScale(source->getScale());
    setBounds(source->getBounds());
    setPivotPoint(source->getPivotPoint());
    setTintColor(source->getTintColor());
    setVisible(source->isVisible());
    setCanBeHit(source->canBeHit());
    setChildrenClipped(source->isChildrenClipped());
    for (const auto& entry : source->getStates()) {
        // Each state is cloned, so the copy does not share states with the source.
        CountedRef<State> copy(entry.second->clone());
        addState(copy.get());
    }
    setDefaultState(source->getDefaultState());
    // The default state is entered at once when the source named one.
    if (getDefaultState() != kNoName) setState(getDefaultState(), nullptr, kNoName);
}

}  // namespace engine
