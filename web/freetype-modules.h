/*
 * The FreeType modules of the browser build (scripts/web puts this file in
 * place of FreeType's include/freetype/config/ftmodule.h): the page carries
 * one TrueType font, so the drivers of the other formats stay out of the
 * download. The hinters and renderers the desktop's FreeType uses on it stay.
 */

FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )

/* EOF */
