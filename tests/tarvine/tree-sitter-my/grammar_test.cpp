#include <tree_sitter/api.h>
#include <tree_sitter_my.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct TreeDeleter {
    void operator()(TSTree *t) const { ts_tree_delete(t); }
};
struct ParserDeleter {
    void operator()(TSParser *p) const { ts_parser_delete(p); }
};
using TreePtr = std::unique_ptr<TSTree, TreeDeleter>;

TreePtr parse(const std::string &text)
{
    std::unique_ptr<TSParser, ParserDeleter> parser(ts_parser_new());
    if (!ts_parser_set_language(parser.get(), tree_sitter_my()))
        return nullptr;
    return TreePtr(ts_parser_parse_string(parser.get(), nullptr, text.data(),
                                          static_cast<uint32_t>(text.size())));
}

std::string sexp(TSNode node)
{
    char *s = ts_node_string(node);
    std::string out(s);
    std::free(s);
    return out;
}

TEST(TreeSitterMy, LanguageLoadsIntoTheRuntime)
{
    const TSLanguage *lang = tree_sitter_my();
    ASSERT_NE(lang, nullptr);
    EXPECT_EQ(ts_language_version(lang), 14u);
    EXPECT_EQ(ts_language_field_count(lang), 12u);
}

TEST(TreeSitterMy, ParsesASimpleAssignment)
{
    auto tree = parse("a := close + 1;");
    ASSERT_TRUE(tree);
    TSNode root = ts_tree_root_node(tree.get());
    EXPECT_FALSE(ts_node_has_error(root));
    EXPECT_EQ(sexp(root),
              "(root (assignment name: (identifier) value: (binary_expression left: (identifier) "
              "right: (number_literal))))");
}

} // namespace
