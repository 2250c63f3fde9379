//! Carries token streams between the compiler and the C++ core.
//!
//! A stream crosses as depth-first records (see `core/wire.h`). Spans stay on
//! this side in a table and cross as indices, index 0 being the call site.
//! Every input tree is kept by its record index, so that the core can send an
//! unchanged tree back by handle.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::fmt::Display;
use std::io::Write as _;
use std::os::raw::c_void;

#[derive(Clone, Copy)]
#[repr(u32)]
pub enum Macro {
    Main = 0,
    MainRt = 1,
    Test = 2,
    TestRt = 3,
    MainFail = 4,
    TestFail = 5,
    SelectPrivDeclareOutputEnum = 6,
    SelectPrivCleanPattern = 7,
}

const GROUP: u8 = 0;
const IDENT: u8 = 1;
const PUNCT: u8 = 2;
const LITERAL: u8 = 3;
const INPUT_TREE: u8 = 4;

const STATUS_OK: i32 = 0;
const STATUS_PANIC: i32 = 1;

#[repr(C)]
#[derive(Clone, Copy, Default)]
struct WireToken {
    kind: u8,
    flag: u8,
    ch: u8,
    reserved: u8,
    span: u32,
    span_open: u32,
    span_close: u32,
    a: u32,
    b: u32,
}

type Lowercase = unsafe extern "C" fn(*const u8, usize, *mut u8, usize) -> usize;

#[repr(C)]
struct WireInput {
    tokens: *const WireToken,
    args_len: usize,
    input_len: usize,
    text: *const u8,
    text_len: usize,
    lowercase: Lowercase,
}

#[repr(C)]
struct WireOutput {
    status: i32,
    tokens: *const WireToken,
    len: usize,
    text: *const u8,
    text_len: usize,
    message: *const u8,
    message_len: usize,
    owner: *mut c_void,
}

extern "C" {
    fn zm_expand(macro_id: u32, input: *const WireInput, output: *mut WireOutput) -> i32;
    fn zm_free(output: *mut WireOutput);
}

/// The standard library's lower-casing, for the core's option names.
unsafe extern "C" fn lowercase(src: *const u8, len: usize, dst: *mut u8, cap: usize) -> usize {
    // SAFETY: the core passes a valid UTF-8 text of `len` bytes.
    let text = unsafe { std::str::from_utf8_unchecked(std::slice::from_raw_parts(src, len)) };
    let lower = text.to_lowercase();
    let n = lower.len().min(cap);
    // SAFETY: the core provides `cap` writable bytes at `dst`.
    unsafe { std::ptr::copy_nonoverlapping(lower.as_ptr(), dst, n) };
    lower.len()
}

/// Input records with their text, spans and trees, for one call.
struct Input {
    records: Vec<WireToken>,
    text: Vec<u8>,
    spans: Vec<Span>,
    trees: Vec<TokenTree>,
}

impl Input {
    /// An empty input whose span table holds the call site at index 0.
    fn new() -> Input {
        Input {
            records: Vec::new(),
            text: Vec::new(),
            spans: vec![Span::call_site()],
            trees: Vec::new(),
        }
    }

    fn span(&mut self, span: Span) -> u32 {
        self.spans.push(span);
        (self.spans.len() - 1) as u32
    }

    /// A record whose text is `token` as the compiler prints it, written
    /// straight into the text buffer.
    fn text_record(&mut self, kind: u8, token: &impl Display, span: Span) -> WireToken {
        let start = self.text.len();
        write!(self.text, "{token}").expect("writing to a Vec cannot fail");
        WireToken {
            kind,
            a: start as u32,
            b: (self.text.len() - start) as u32,
            span: self.span(span),
            ..WireToken::default()
        }
    }

    /// Appends the records of `stream`, depth first, without recursion.
    fn flatten(&mut self, stream: TokenStream) {
        let mut stack = vec![(stream.into_iter(), usize::MAX)];
        while let Some((iter, group)) = stack.last_mut() {
            let Some(tree) = iter.next() else {
                let group = *group;
                stack.pop();
                if group != usize::MAX {
                    self.records[group].a = (self.records.len() - group - 1) as u32;
                }
                continue;
            };
            let record = match &tree {
                TokenTree::Group(g) => WireToken {
                    kind: GROUP,
                    flag: delimiter_code(g.delimiter()),
                    span: self.span(g.span()),
                    span_open: self.span(g.span_open()),
                    span_close: self.span(g.span_close()),
                    ..WireToken::default()
                },
                TokenTree::Ident(i) => self.text_record(IDENT, i, i.span()),
                TokenTree::Literal(l) => self.text_record(LITERAL, l, l.span()),
                TokenTree::Punct(p) => WireToken {
                    kind: PUNCT,
                    ch: p.as_char() as u8,
                    flag: u8::from(p.spacing() == Spacing::Joint),
                    span: self.span(p.span()),
                    ..WireToken::default()
                },
            };
            let index = self.records.len();
            self.records.push(record);
            if let TokenTree::Group(g) = &tree {
                stack.push((g.stream().into_iter(), index));
            }
            self.trees.push(tree);
        }
    }
}

fn delimiter_code(delimiter: Delimiter) -> u8 {
    match delimiter {
        Delimiter::Parenthesis => 0,
        Delimiter::Brace => 1,
        Delimiter::Bracket => 2,
        Delimiter::None => 3,
    }
}

fn delimiter_of(code: u8) -> Delimiter {
    match code {
        0 => Delimiter::Parenthesis,
        1 => Delimiter::Brace,
        2 => Delimiter::Bracket,
        _ => Delimiter::None,
    }
}

/// Expands an attribute macro.
pub fn expand_attribute(which: Macro, args: TokenStream, item: TokenStream) -> TokenStream {
    let mut input = Input::new();
    input.flatten(args);
    let args_len = input.records.len();
    input.flatten(item);
    run(which, input, args_len)
}

/// Expands a function-like macro.
pub fn expand(which: Macro, stream: TokenStream) -> TokenStream {
    let mut input = Input::new();
    input.flatten(stream);
    run(which, input, 0)
}

fn run(which: Macro, input: Input, args_len: usize) -> TokenStream {
    let wire = WireInput {
        tokens: input.records.as_ptr(),
        args_len,
        input_len: input.records.len() - args_len,
        text: input.text.as_ptr(),
        text_len: input.text.len(),
        lowercase,
    };
    let mut output = WireOutput {
        status: 0,
        tokens: std::ptr::null(),
        len: 0,
        text: std::ptr::null(),
        text_len: 0,
        message: std::ptr::null(),
        message_len: 0,
        owner: std::ptr::null_mut(),
    };
    // SAFETY: `wire` points into `input`, which outlives the call; the core
    // fills `output` and owns its buffers until `zm_free`.
    let status = unsafe { zm_expand(which as u32, &wire, &mut output) };
    // SAFETY: the core's buffers stay valid until `zm_free` below.
    let (records, text, message) = unsafe {
        (
            slice_or_empty(output.tokens, output.len),
            slice_or_empty(output.text, output.text_len),
            String::from_utf8_lossy(slice_or_empty(output.message, output.message_len))
                .into_owned(),
        )
    };
    let result = (status == STATUS_OK).then(|| rebuild(records, text, &input));
    // SAFETY: `output` was filled by `zm_expand` and is freed once.
    unsafe { zm_free(&mut output) };
    match result {
        Some(stream) => stream,
        None if status == STATUS_PANIC => panic!("{message}"),
        None => panic!("internal error in zorva-macros: {message}"),
    }
}

unsafe fn slice_or_empty<'a, T>(ptr: *const T, len: usize) -> &'a [T] {
    if len == 0 {
        &[]
    } else {
        // SAFETY: the caller guarantees `len` valid elements at `ptr`.
        unsafe { std::slice::from_raw_parts(ptr, len) }
    }
}

/// Builds the compiler's stream from the core's records, without recursion.
fn rebuild(records: &[WireToken], text: &[u8], input: &Input) -> TokenStream {
    let text_of = |r: &WireToken| {
        std::str::from_utf8(&text[r.a as usize..(r.a + r.b) as usize])
            .expect("internal error in zorva-macros: token text is not UTF-8")
    };
    let span_of = |id: u32| input.spans[id as usize];
    // The trees made so far, and each open group: its record and where its
    // trees start.
    let mut trees: Vec<TokenTree> = Vec::new();
    let mut open: Vec<(usize, usize)> = Vec::new();
    let mut i = 0;
    loop {
        while let Some(&(index, start)) = open.last() {
            let r = &records[index];
            if index + 1 + r.a as usize != i {
                break;
            }
            open.pop();
            let mut group = Group::new(delimiter_of(r.flag), trees.drain(start..).collect());
            group.set_span(span_of(r.span));
            trees.push(TokenTree::Group(group));
        }
        if i == records.len() {
            break;
        }
        let r = &records[i];
        let tree = match r.kind {
            GROUP => {
                open.push((i, trees.len()));
                i += 1;
                continue;
            }
            IDENT => {
                let name = text_of(r);
                let ident = match name.strip_prefix("r#") {
                    Some(raw) => Ident::new_raw(raw, span_of(r.span)),
                    None => Ident::new(name, span_of(r.span)),
                };
                TokenTree::Ident(ident)
            }
            PUNCT => {
                let spacing = if r.flag == 1 {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(char::from(r.ch), spacing);
                punct.set_span(span_of(r.span));
                TokenTree::Punct(punct)
            }
            LITERAL => {
                let mut literal: Literal = text_of(r)
                    .parse()
                    .expect("internal error in zorva-macros: invalid literal text");
                literal.set_span(span_of(r.span));
                TokenTree::Literal(literal)
            }
            INPUT_TREE => input.trees[r.a as usize].clone(),
            kind => panic!("internal error in zorva-macros: unknown record kind {kind}"),
        };
        trees.push(tree);
        i += 1;
    }
    trees.into_iter().collect()
}
