// The interface's shared controls, view patterns and effects.
//
// Animation: the kit's effects run on the browser's own animations (effects/animate-style.ts),
// with the animation library's framework-free spring for their curves. Its React layer is
// not used: it would add a fifth to the script bundle.
export { cn } from "./cn";
export { Button, BUTTON_SIZES, BUTTON_VARIANTS } from "./controls/button";
export type { ButtonProps, ButtonSize, ButtonVariant } from "./controls/button";
export { Spinner } from "./controls/spinner";
export { Input } from "./controls/input";
export { Label } from "./controls/label";
export { Modal } from "./controls/modal";
export type { ModalProps } from "./controls/modal";
export { Tabs } from "./controls/tabs";
export type { TabItem, TabsProps } from "./controls/tabs";
export { FieldLabel } from "./controls/field-label";
export type { FieldLabelProps } from "./controls/field-label";
export { CheckBoxRow, FIELD_CLASSES, SelectField, TextAreaField } from "./controls/form-fields";
export type { CheckBoxRowProps } from "./controls/form-fields";
export { LoadingSpinner } from "./controls/loading-spinner";
export type { LoadingSpinnerProps } from "./controls/loading-spinner";
export { EmptyState } from "./controls/empty-state";
export type { EmptyStateProps } from "./controls/empty-state";
export { Entrance } from "./effects/entrance";
export type { EntranceProps } from "./effects/entrance";
export { FadeIn } from "./effects/fade-in";
export { Presence, usePresence } from "./effects/presence";
export { PageScaffold } from "./controls/page-scaffold";
export type { PageScaffoldProps } from "./controls/page-scaffold";
export { MouseEnterProvider, TiltBody, TiltContainer, TiltLayer, tiltRotation, useMouseEnter } from "./effects/tilt";
export type { TiltBodyProps, TiltContainerProps, TiltLayerProps } from "./effects/tilt";
export { DEFAULT_SPOTLIGHT_COLOR, SpotlightCard, SpotlightPanel } from "./effects/spotlight";
export type { SpotlightCardProps } from "./effects/spotlight";
export { BorderBeam } from "./effects/border-beam";
export { writeRulesOnce } from "./effects/document-rules";
export type { BorderBeamProps } from "./effects/border-beam";
export { TextReveal } from "./effects/text-reveal";
export type { TextRevealProps } from "./effects/text-reveal";
export { FeatureGrid, FeatureTile } from "./effects/feature-grid";
export type { FeatureTileProps } from "./effects/feature-grid";
