#include "toolkit/tree_view.h"

int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* p = parent_; p != nullptr; p = p->parent_) ++level;
  return level;
}

TTreeNode* TTreeNode::Child(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return children_[index].get();
}

TTreeNode* TTreeNode::AddChild(const std::string& text) {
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
  selected_ = nullptr;
  roots_.clear();
}

void TOvTreeView::SetSelected(TTreeNode* node) {
  if (node == selected_) return;
  selected_ = node;
  if (OnChange) OnChange(this, node);
}

TTreeNode* TOvTreeView::FindNode(const std::string& text) const {
  // Depth first over the whole tree.
  std::vector<TTreeNode*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    TTreeNode* node = stack.back();
    stack.pop_back();
    if (node->Text() == text) return node;
    for (int i = node->Count() - 1; i >= 0; --i) stack.push_back(node->Child(i));
  }
  return nullptr;
}

std::string TOvTreeView::DescribeState() const {
  std::string state = " Roots=" + std::to_string(roots_.size());
  if (selected_ != nullptr) state += " Selected='" + selected_->Text() + "'";
  return state + TWinControl::DescribeState();
}
