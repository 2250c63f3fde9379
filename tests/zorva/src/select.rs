//! `select!`: waits on several futures at once and runs the handler of the
//! first one that completes with an output matching its branch's pattern.

/// Polls every branch's future; when one completes, its pattern is tested
/// against a reference to the output. A branch whose output does not match is
/// disabled and the others are polled on; a matching one runs its handler with
/// the pattern bound to the output. When every branch is disabled, the `else`
/// handler runs (without one, `select!` panics).
///
/// ```ignore
/// zorva::select! {
///     Some(ref mut x) = first => *x += 1,
///     v = second => v,
///     else => 0,
/// }
/// ```
///
/// Up to 64 branches; must be used inside an async context.
#[macro_export]
macro_rules! select {
    (@parse { $($b:tt)* } ( $($vs:ident)* ) ) => {
        $crate::select!(@expand { $($b)* } { })
    };
    (@parse { $($b:tt)* } ( $($vs:ident)* ) else => $e:expr $(,)? ) => {
        $crate::select!(@expand { $($b)* } { $e })
    };
    (@parse { $($b:tt)* } ( $v:ident $($vs:ident)* )
        $p:pat = $f:expr => $h:expr $(, $($rest:tt)*)? ) => {
        $crate::select!(@parse { $($b)* ( $v { $p } { $f } { $h } ) } ( $($vs)* ) $($($rest)*)?)
    };
    (@expand { $( ( $v:ident { $p:pat } { $f:expr } { $h:expr } ) )* } { $($e:expr)? }) => {{
        mod __zorva_select_util {
            $crate::select_priv_declare_output_enum!( ( $( $v )* ) );
        }
        $( let mut $v = ::core::pin::pin!($f); )*
        let mut __disabled: __zorva_select_util::Mask = 0;
        #[allow(unused_assignments, unused_variables, unused_mut, unreachable_patterns)]
        let mut __output = ::core::future::poll_fn(|__cx| {
            let mut __bit: __zorva_select_util::Mask = 1;
            let mut __pending = false;
            $(
                if __disabled & __bit == 0 {
                    match ::core::future::Future::poll($v.as_mut(), __cx) {
                        ::core::task::Poll::Ready(__out) => {
                            match &__out {
                                $crate::select_priv_clean_pattern!($p) => {
                                    return ::core::task::Poll::Ready(
                                        __zorva_select_util::Out::$v(__out),
                                    );
                                }
                                _ => __disabled |= __bit,
                            }
                        }
                        ::core::task::Poll::Pending => __pending = true,
                    }
                }
                __bit = __bit.wrapping_shl(1);
            )*
            if __pending {
                ::core::task::Poll::Pending
            } else {
                ::core::task::Poll::Ready(__zorva_select_util::Out::Disabled)
            }
        })
        .await;
        match __output {
            $( __zorva_select_util::Out::$v($p) => $h, )*
            __zorva_select_util::Out::Disabled => $crate::select!(@else $($e)?),
            #[allow(unreachable_patterns)]
            _ => ::core::unreachable!("a branch's output no longer matches its pattern"),
        }
    }};
    (@else) => {
        ::core::panic!("all branches are disabled and there is no else branch")
    };
    (@else $e:expr) => {
        $e
    };
    ($($t:tt)*) => {
        $crate::select!(@parse { } ( _0 _1 _2 _3 _4 _5 _6 _7 _8 _9 _10 _11 _12 _13 _14 _15 _16 _17 _18 _19 _20 _21 _22 _23 _24 _25 _26 _27 _28 _29 _30 _31 _32 _33 _34 _35 _36 _37 _38 _39 _40 _41 _42 _43 _44 _45 _46 _47 _48 _49 _50 _51 _52 _53 _54 _55 _56 _57 _58 _59 _60 _61 _62 _63 ) $($t)*)
    };
}
