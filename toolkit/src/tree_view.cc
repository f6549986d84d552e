/*
 * Keeps a tree of text nodes, owned through unique_ptr, lets the person select nodes by click or
 * arrow keys, and reports each change of selection through OnChange. Roots and children keep the
 * order they were added in. Search and arrow movement both walk the tree depth first in that
 * order. Arrow movement sees only nodes whose ancestors are all expanded.
 */
#include "toolkit/tree_view.h"

#include <algorithm>

int TTreeNode::Level() const {
  int level = 0;
  // Counts parents, so a root is level 0.
  for (TTreeNode* p = parent_; p != nullptr; p = p->parent_) ++level;
  return level;
}

TTreeNode* TTreeNode::Child(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return children_[index].get();
}

TTreeNode* TTreeNode::AddChild(const std::string& text) {
  // The new child goes last and shares its parent's tree.
  children_.push_back(std::make_unique<TTreeNode>(tree_, this));
  children_.back()->text_ = text;
  return children_.back().get();
}

TOvTreeView::TOvTreeView(TComponent* owner) : TWinControl(owner) {}

TOvTreeView::~TOvTreeView() = default;

TTreeNode* TOvTreeView::Root(int index) const {
  if (index < 0 || index >= RootCount()) return nullptr;
  return roots_[index].get();
}

TTreeNode* TOvTreeView::AddRoot(const std::string& text) {
  roots_.push_back(std::make_unique<TTreeNode>(this, nullptr));
  roots_.back()->SetText(text);
  return roots_.back().get();
}

void TOvTreeView::Clear() {
  // Clearing selected_ keeps it from pointing at freed nodes. No OnChange fires.
  selected_ = nullptr;
  roots_.clear();
}

void TOvTreeView::SetSelected(TTreeNode* node) {
  // Selecting the node that is already selected fires nothing. OnChange receives the new node.
  if (node == selected_) return;
  selected_ = node;
  if (OnChange) OnChange(this, node);
}

TTreeNode* TOvTreeView::FindNode(const std::string& text) const {
  // Depth first over the whole tree.
  std::vector<TTreeNode*> stack;
  // Roots are pushed in reverse so the first root is popped first, and children likewise, giving
  // pre-order. The first node with equal text wins.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    TTreeNode* node = stack.back();
    stack.pop_back();
    if (node->Text() == text) return node;
    for (int i = node->Count() - 1; i >= 0; --i) stack.push_back(node->Child(i));
  }
  return nullptr;
}

void TOvTreeView::ClickNode(TTreeNode* node) {
  if (!EnabledInTree() || node == nullptr) return;
  SetSelected(node);
  Click();
}

std::vector<TTreeNode*> TOvTreeView::VisibleNodes() const {
  std::vector<TTreeNode*> nodes;
  std::vector<TTreeNode*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    TTreeNode* node = stack.back();
    stack.pop_back();
    nodes.push_back(node);
    // The same pre-order walk as FindNode, except that a collapsed node's children are skipped.
    if (!node->Expanded()) continue;
    for (int i = node->Count() - 1; i >= 0; --i) stack.push_back(node->Child(i));
  }
  return nodes;
}

void TOvTreeView::DefaultKeyDown(WORD& key, TShiftState shift) {
  // Right expands and Left collapses the selected node. Up and Down move through the visible
  // nodes, and other keys go to the base class. Keys handled here are set to 0 afterwards.
  if (key == VK_RIGHT || key == VK_LEFT) {
    if (selected_ != nullptr) selected_->SetExpanded(key == VK_RIGHT);
    key = 0;
    return;
  }
  if (key != VK_UP && key != VK_DOWN) {
    TWinControl::DefaultKeyDown(key, shift);
    return;
  }
  std::vector<TTreeNode*> nodes = VisibleNodes();
  if (nodes.empty()) return;
  auto at = std::find(nodes.begin(), nodes.end(), selected_);
  // Either arrow selects the first visible node when nothing is selected or the selection is
  // hidden under a collapsed node. At either end the selection stays.
  if (at == nodes.end()) {
    SetSelected(nodes.front());
  } else if (key == VK_DOWN && at + 1 != nodes.end()) {
    SetSelected(*(at + 1));
  } else if (key == VK_UP && at != nodes.begin()) {
    SetSelected(*(at - 1));
  }
  key = 0;
}

std::string TOvTreeView::DescribeState() const {
  std::string state = " Roots=" + std::to_string(roots_.size());
  if (selected_ != nullptr) state += " Selected='" + selected_->Text() + "'";
  return state + TWinControl::DescribeState();
}
